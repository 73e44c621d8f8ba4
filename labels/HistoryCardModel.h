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
    // DisplayRole: a one-line summary, for accessibility and tests; the delegate draws the card.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const HistoryCard& card(int row) const { return cards_[size_t(row)]; }

private:
    std::vector<HistoryCard> cards_;
};
