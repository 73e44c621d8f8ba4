#pragma once

#include <QStyledItemDelegate>

// Draws one history card per row of a HistoryCardModel: a grey bar with the sequence number in
// a darker box, the date and the operation in white bold, and the six lines under it. Every
// card has the same height, so a long history scrolls without laying out widgets.
class HistoryCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 185;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
