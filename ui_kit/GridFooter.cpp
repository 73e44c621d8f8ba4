#include "GridFooter.h"

#include "GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace ui {

GridFooter::GridFooter(QTableView* view, GridModel* model, QWidget* parent)
    : QWidget(parent), view_(view), model_(model), background_(212, 208, 200)
{
    setObjectName(QStringLiteral("gridFooter"));
    auto repaint = [this] { update(); };
    QHeaderView* header = view->horizontalHeader();
    connect(model, &GridModel::summariesChanged, this, repaint);
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setBackground(const QColor& colour)
{
    background_ = colour;
    update();
}

QString GridFooter::text(int column) const
{
    return model_->summaryText(column);
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    const QHeaderView* header = view_->horizontalHeader();
    // Sections are placed relative to the viewport, which starts after the vertical header.
    const int offset = view_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    p.setPen(palette().color(QPalette::WindowText));
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString t = text(c);
        if (t.isEmpty())
            continue;
        const QRect cell(offset + header->sectionViewportPosition(c), 2, header->sectionSize(c), height() - 4);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, t);
    }
}

} // namespace ui
