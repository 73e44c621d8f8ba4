#include "DetailGrid.h"

#include <DataGrid.h>

#include <QHeaderView>
#include <QLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace detailgrid {

ui::DataGrid* create(QWidget* clientArea, const QString& objectName, const QVector<Column>& columns)
{
    auto* grid = new ui::DataGrid(clientArea);
    grid->setObjectName(objectName);
    grid->view()->setObjectName(objectName + QStringLiteral("View"));
    QVector<ui::GridColumn> defined;
    for (const Column& c : columns) {
        ui::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.caption = QString::fromUtf8(c.caption);
        g.width = c.width;
        g.format = QString::fromLatin1(c.format);
        defined << g;
    }
    grid->setColumns(defined);
    grid->setGridStyle(ui::GridStyle::windowsStandard(QStringLiteral("Tahoma")));
    grid->setFooterVisible(false);
    grid->setFitWidths(true);

    auto* layout = new QVBoxLayout(clientArea);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return grid;
}

void fitRows(QWidget* window, ui::DataGrid* grid)
{
    QTableView* v = grid->view();
    const int rows = std::clamp(grid->model()->shownRowCount(), 4, 16);
    const int wanted = v->horizontalHeader()->sizeHint().height() + rows * v->verticalHeader()->defaultSectionSize() +
                       2 * v->frameWidth() + 2;
    // The window's height with the grid at exactly that height, read from the layouts' hints: the
    // children of a hidden window (its scrolled client area among them) have no sizes to measure yet.
    const QSize minimum = v->minimumSize(), maximum = v->maximumSize();
    v->setFixedHeight(wanted);
    for (QWidget* w = v; w && w != window; w = w->parentWidget())
        w->updateGeometry(); // drops the size hints each layout keeps of its children
    const int height = window->sizeHint().height();
    v->setMinimumSize(minimum);
    v->setMaximumSize(maximum);
    window->resize(window->width(), height);
}

} // namespace detailgrid
