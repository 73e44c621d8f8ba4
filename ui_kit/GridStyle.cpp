#include "GridStyle.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

GridStyle GridStyle::windowsStandard(const QString& family, int pointSize)
{
    GridStyle s;
    s.content = Qt::white;
    s.alternate = QColor(241, 240, 237);
    s.header = QColor(222, 222, 188);
    s.footer = QColor(212, 208, 200);
    s.selection = QColor(10, 36, 106);
    s.selectionText = Qt::white;
    s.font = QFont(family, pointSize);
    return s;
}

void GridStyle::applyTo(QTableView* view) const
{
    QPalette p = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, content);
        p.setColor(group, QPalette::AlternateBase, alternate);
        p.setColor(group, QPalette::Highlight, selection);
        p.setColor(group, QPalette::HighlightedText, selectionText);
    }
    view->setPalette(p);
    view->setAlternatingRowColors(true);
    view->setFont(font);
    view->horizontalHeader()->setFont(font);
    view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; border: 1px solid #a0a0a0; padding: 1px 2px; }")
            .arg(header.name()));
}

} // namespace ui
