/*
 * Paints each row of a HistoryCardModel as a card drawn straight with QPainter, with no child
 * widgets. paint fetches the row's HistoryCard through the model and draws a white framed card
 * inset by gap. On top is a grey bar holding the sequence number in a darker box, the date and the
 * operation; below it are the six shownLines in a fixed arrangement. Text that does not fit its
 * rectangle is cut with an ellipsis on the right, and the last line may wrap onto a second text
 * line. sizeHint gives every row cardHeight, and an index from any other model is left to the base
 * delegate.
 */
#include "HistoryCardDelegate.h"

#include "HistoryCardModel.h"

#include <QPainter>
#include <QTextLayout>

namespace {

const QColor barGrey(174, 174, 174);
const QColor numberGrey(111, 111, 111);
// All in pixels: barHeight is the grey bar, gap is the space between neighbouring cards, margin is
// the inner left and right padding, and lineHeight is the slot of each text line.
constexpr int barHeight = 26, gap = 4, margin = 8, lineHeight = 19;

QFont barFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QFont lineFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    return f;
}

// Cuts the text to r's width with the painter's current font, so it never spills into a
// neighbouring rectangle; by default it is left aligned and vertically centred.
void elided(QPainter* p, const QRect& r, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p->drawText(r, flags, p->fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

// The last line may take two lines of text, word-wrapped; what does not fit is elided.
void wrappedTwoLines(QPainter* p, const QRect& r, const QString& text)
{
    QTextLayout layout(text, p->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The first line keeps exactly what the layout fits into r's width.
        line.setLineWidth(r.width());
        // The second line takes the whole remainder from start rather than the layout's own second
        // line, so that text beyond two lines ends in an ellipsis instead of vanishing.
        if (lines.size() == 1) // the rest goes on the second line
            lines << text.mid(start);
        else
            lines << text.mid(line.textStart(), line.textLength());
        // Records where this line ended, which is where the remainder for the second line begins.
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Each kept line is trimmed to drop the space where the wrap broke, then drawn in its own
    // lineHeight slot.
    for (int i = 0; i < lines.size(); ++i)
        elided(p, QRect(r.left(), r.top() + i * lineHeight, r.width(), lineHeight), lines[i].trimmed());
}

} // namespace

QSize HistoryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Uses the option's width when the view already has one, otherwise 400; the height is always
    // cardHeight.
    return {option.rect.width() > 0 ? option.rect.width() : 400, cardHeight};
}

void HistoryCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const HistoryCardModel*>(index.model());
    if (!model)
        return QStyledItemDelegate::paint(p, option, index);
    const HistoryCard& c = model->card(index.row());
    p->save();
    // Takes gap off the left and right and half a gap off the top and bottom, so two stacked cards
    // end up gap apart.
    const QRect card = option.rect.adjusted(gap, gap / 2, -gap, -gap / 2);
    const bool current = option.state & QStyle::State_Selected;
    p->setPen(current ? QColor(10, 36, 106) : QColor(160, 160, 160));
    p->setBrush(Qt::white);
    // A one-pixel pen draws one pixel past a QRect's right and bottom edges, so the rectangle is
    // shrunk by one to keep the frame inside the card.
    p->drawRect(card.adjusted(0, 0, -1, -1));

    // The bar sits inside the one-pixel frame.
    const QRect bar(card.left() + 1, card.top() + 1, card.width() - 2, barHeight);
    p->fillRect(bar, barGrey);
    p->setFont(barFont());
    p->setPen(Qt::white);
    // The number box is at least 40 px wide, or the number's width plus 14 px; a number measuring
    // 38 px gives a 52 px box.
    const int numberWidth = std::max(40, p->fontMetrics().horizontalAdvance(QString::number(c.sequencia)) + 14);
    const QRect number(bar.left() + 3, bar.top() + 3, numberWidth, bar.height() - 6);
    p->fillRect(number, numberGrey);
    p->drawText(number, Qt::AlignCenter, QString::number(c.sequencia));
    const QString& date = c.data;
    // The date column is sized from a full date-time sample, so the operation starts at the same x
    // on every card whether or not the date shows a time.
    const int dateWidth = p->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16;
    const QRect dateRect(number.right() + 10, bar.top(), dateWidth, bar.height());
    p->drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter, date);
    elided(p, QRect(dateRect.right(), bar.top(), bar.right() - dateRect.right() - margin, bar.height()), c.operacao);

    p->setFont(lineFont());
    p->setPen(Qt::black);
    const int left = card.left() + margin, width = card.width() - 2 * margin;
    int y = bar.bottom() + 6;
    // In the card's reading order: the first two side by side, three one per row, the last wrapped.
    const std::array<QString, 6> lines = c.shownLines();
    // LINHA_1 gets 11/20 of the width: at width 400 it has 220 px, drawn in 212 so that 8 px
    // separate it from LINHA_4, which gets the remaining 180.
    const int firstWidth = width * 11 / 20;
    elided(p, QRect(left, y, firstWidth - 8, lineHeight), lines[0]);
    elided(p, QRect(left + firstWidth, y, width - firstWidth, lineHeight), lines[1]);
    for (size_t i : {size_t(2), size_t(3), size_t(4)}) {
        y += lineHeight;
        elided(p, QRect(left, y, width, lineHeight), lines[i]);
    }
    y += lineHeight;
    wrappedTwoLines(p, QRect(left, y, width, 2 * lineHeight), lines[5]);
    // Undoes the pen, brush and font changes so they do not carry over to the view's other
    // painting.
    p->restore();
}
