#include "HistoryCardModel.h"

#include "DateValue.h"

#include <Query.h>

QString cardDateText(const QDateTime& d)
{
    if (!d.isValid())
        return {};
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void HistoryCardModel::load(engine::Query& q)
{
    const int seq = q.fieldIndex(QStringLiteral("SEQUENCIA_OPERACAO"));
    const int data = q.fieldIndex(QStringLiteral("DATA_OPERACAO"));
    const int operacao = q.fieldIndex(QStringLiteral("OPERACAO"));
    const int status = q.fieldIndex(QStringLiteral("STATUS"));
    const int cor = q.fieldIndex(QStringLiteral("COR"));
    const int lote = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    std::array<int, 6> linhas{};
    for (int i = 0; i < 6; ++i)
        linhas[size_t(i)] = q.fieldIndex(QStringLiteral("LINHA_%1").arg(i + 1));

    std::vector<HistoryCard> cards;
    for (; !q.eof(); q.next()) {
        HistoryCard c;
        c.sequencia = q.value(seq).toLongLong();
        c.data = dateValue(q.value(data));
        c.operacao = q.value(operacao).toString();
        for (size_t i = 0; i < 6; ++i)
            c.linhas[i] = q.value(linhas[i]).toString().trimmed();
        c.status = q.value(status).toString();
        c.cor = q.value(cor).toInt();
        c.idLoteEntrada = q.value(lote).toLongLong();
        cards.push_back(std::move(c));
    }
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
}

void HistoryCardModel::clear()
{
    beginResetModel();
    cards_.clear();
    endResetModel();
}

int HistoryCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant HistoryCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(cards_.size()))
        return {};
    const HistoryCard& c = cards_[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QStringLiteral("%1 %2 %3").arg(c.sequencia).arg(cardDateText(c.data), c.operacao);
    return {};
}
