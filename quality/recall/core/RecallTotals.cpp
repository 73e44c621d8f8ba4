#include "RecallTotals.h"

#include "GridSelection.h"

#include <GridModel.h>

#include <QHash>

#include <algorithm>

namespace recalltotals {

namespace {

struct Columns
{
    int id, status, blocked, client, weight;
    explicit Columns(const ui::GridModel& m)
        : id(m.columnOf(QStringLiteral("ID_LOTE_ENTRADA"))), status(m.columnOf(QStringLiteral("STATUS"))),
          blocked(m.columnOf(QStringLiteral("SITUACAO_BLOQUEIO"))), client(m.columnOf(QStringLiteral("CLIENTE"))),
          weight(m.columnOf(QStringLiteral("PESO")))
    {
    }
};

bool holdable(const ui::GridModel& m, const Columns& c, int row)
{
    return m.value(row, c.blocked).toInt() == 0 && selection::mayBeBlocked(m.value(row, c.status).toString());
}

QVector<Line> sorted(const QHash<QString, Line>& lines)
{
    QVector<Line> out(lines.begin(), lines.end());
    std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) {
        return a.peso != b.peso ? a.peso > b.peso : a.name < b.name;
    });
    return out;
}

} // namespace

Totals of(const ui::GridModel& model)
{
    Totals t;
    t.all.name = QStringLiteral("Total");
    t.inStock.name = QStringLiteral("Em estoque");
    if (!model.isOpen())
        return t;
    const Columns c(model);
    QHash<QString, Line> situations, clients;
    for (int row = 0; row < model.listRowCount(); ++row) {
        const double peso = model.value(row, c.weight).toDouble();
        QString status = model.value(row, c.status).toString();
        if (status.isEmpty())
            status = QStringLiteral("Sem situação");
        QString client = model.value(row, c.client).toString();
        if (client.isEmpty())
            client = QStringLiteral("Sem cliente");
        for (auto [lines, name] : {std::pair{&situations, status}, std::pair{&clients, client}}) {
            Line& l = (*lines)[name];
            l.name = name;
            ++l.etiquetas;
            l.peso += peso;
        }
        ++t.all.etiquetas;
        t.all.peso += peso;
        if (holdable(model, c, row)) {
            ++t.inStock.etiquetas;
            t.inStock.peso += peso;
        }
    }
    t.bySituation = sorted(situations);
    t.byClient = sorted(clients);
    return t;
}

QVector<qint64> inStockIds(const ui::GridModel& model)
{
    QVector<qint64> ids;
    if (!model.isOpen())
        return ids;
    const Columns c(model);
    for (int row = 0; row < model.listRowCount(); ++row)
        if (holdable(model, c, row))
            ids << model.value(row, c.id).toLongLong();
    return ids;
}

} // namespace recalltotals
