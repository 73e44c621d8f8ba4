#pragma once

#include <GridModel.h>

#include <QVector>

class QWidget;

namespace ui {
class DataGrid;
}

// The one read-only grid of the label detail windows: fills the window's client area, columns
// sized to fit its width, centred headers, "Windows Standard" in Tahoma, no footer.
namespace detailgrid {

struct Column
{
    const char* field;
    const char* caption; // UTF-8
    int width;           // share of the width, in pixels at the window's first size
    const char* format = "";
};

ui::DataGrid* create(QWidget* clientArea, const QString& objectName, const QVector<Column>& columns);
// Makes the window just tall enough for the grid's rows, between 4 and 16 of them, so a short list
// does not sit over an empty area and a long one scrolls.
void fitRows(QWidget* window, ui::DataGrid* grid);

} // namespace detailgrid
