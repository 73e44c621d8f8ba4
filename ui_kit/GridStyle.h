#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QTableView;

namespace ui {

// Colours and font of a grid's style sheet.
struct GridStyle
{
    QColor content;
    QColor alternate;
    QColor header;
    QColor footer;
    QColor selection;
    QColor selectionText;
    QFont font;

    // "Windows Standard": white content, light grey alternate rows, khaki header, button-face
    // footer, navy selection with white text.
    static GridStyle windowsStandard(const QString& family = QStringLiteral("Verdana"), int pointSize = 8);
    void applyTo(QTableView* view) const;
};

} // namespace ui
