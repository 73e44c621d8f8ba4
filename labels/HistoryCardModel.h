#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace engine {
class Query;
}

class QMimeData;

// One operation of a label's history as the inquiry shows it: a card.
struct HistoryCard
{
    qint64 sequencia = 0; // 1 = the oldest operation
    QString data;         // as shown: cardDateText
    QString operacao;
    std::array<QString, 6> linhas; // LINHA_1 .. LINHA_6
    QString status;
    int cor = 0; // 0 green, 1 red, other grey
    qint64 idLoteEntrada = 0;

    // What the card shows is read here, by the delegate that paints it and by the model's text
    // roles alike, so that what is seen and what is read cannot differ.
    // The grey bar: number, date and operation.
    QString heading() const;
    // The six lines in reading order, as the card places them: LINHA_1 with LINHA_4 to its
    // right, then LINHA_2, LINHA_3, LINHA_5, and LINHA_6 over two lines.
    std::array<QString, 6> shownLines() const;
    // The heading, then each line that is not blank, one per text line: the card as text.
    QString text() const;
};

// A card's date: dd/MM/yyyy, followed by the time of day when there is one.
QString cardDateText(const QDateTime& date);
// The same of a wall-clock date-time in milliseconds since 1970 (see engine::Cursor).
QString cardDateText(qint64 wallMsecs);
// The same of a date read from a statement, also where SQLite gives it as text.
QString cardDateText(const QVariant& date);

// The rows of the history statement, kept as cards in the statement's order (newest first).
class HistoryCardModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Reads every row of an opened history statement.
    void load(engine::Query& query);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the heading, one line; the delegate draws the card. AccessibleTextRole and
    // ToolTipRole: the whole card as text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const HistoryCard& card(int row) const { return cards_[size_t(row)]; }
    // The cards as plain text, in the list's order and a blank line apart: what copying gives.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    std::vector<HistoryCard> cards_;
};
