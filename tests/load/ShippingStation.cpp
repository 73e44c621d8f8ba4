#include "ShippingStation.h"

#include <Connection.h>
#include <DbError.h>
#include <Query.h>

namespace {

qint64 run(engine::Database& db, const QString& sql, const QVariantMap& values)
{
    engine::Query q(db);
    q.setSql(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    return q.execute();
}

bool transientConflict(const engine::DbError& e)
{
    return e.code() == QLatin1String("40P01") || e.code() == QLatin1String("40001");
}

} // namespace

ShippingStation::ShippingStation(LoadPlant& plant, int poolLabels, quint64 seed)
    : plant_(plant), rng_(seed * 104729 + 17)
{
    // The quality workstations' pool (Workstation), so the desk meets the boxes they block and release.
    pool_ = plant_.ids(QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                                      " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                                      " WHERE A.CODIGO_EMPRESA = :EMPRESA ORDER BY L.ID_LOTE_ENTRADA LIMIT %1")
                           .arg(poolLabels),
                       {{QStringLiteral("EMPRESA"), plant_.company}});
    orderItems_ = plant_.ids(QStringLiteral("SELECT ID_ITEM_PEDIDO_LOTE FROM QUARN_VEN.ITEM_PEDIDO_LOTE"
                                            " ORDER BY ID_ITEM_PEDIDO_LOTE LIMIT 5"));
    productionOrder_ = plant_.scalar(QStringLiteral("SELECT MIN(ID_ORDEM_PRODUCAO) FROM QUARN_PCP.ORDEM_PRODUCAO"))
                           .toLongLong();
    // Far above the plant's own weighings; one desk writes them.
    nextWeighing_ = plant_.scalar(QStringLiteral("SELECT MAX(ID_PESAGEM_DESOSSA) FROM QUARN_PEC.PESAGEM_DESOSSA"))
                        .toLongLong() +
                    1000000;
}

QString ShippingStation::refusal(const QString& box, const QString& record)
{
    return QStringLiteral("Etiqueta %1 bloqueada pelo Controle de Qualidade (bloqueio %2): operação não permitida.")
        .arg(box, record);
}

// Takes the box for this transaction and reads it: no workstation can block or release it until the
// attempt ends, so what is read is what the database judges. SQLite takes the whole file at once.
ShippingStation::Box ShippingStation::lockBox(qint64 id)
{
    engine::Database& db = plant_.db();
    const bool pg = plant_.postgres();
    // Eight writers hold the file in turn and SQLite's lock is not fair: past its wait the desk tries
    // again, as the one at a desk would.
    for (int attempt = 1;; ++attempt) {
        try {
            db.connection().execute(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
            break;
        } catch (const engine::DbError& e) {
            if (pg || e.code() != QLatin1String("5") || attempt == 5) // SQLITE_BUSY
                throw;
        }
    }
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT NVL(BLOQUEADO, 0), EXPEDIDO, ID_ITEM_PEDIDO_LOTE, NUMERO_CAIXA"
                            " FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID") +
             (pg ? QStringLiteral(" FOR UPDATE") : QString()));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    Box b;
    b.blocked = q.value(0).toInt() == 1;
    b.shipped = q.value(1).toInt() == 1;
    b.orderItem = q.value(2);
    b.number = q.value(3).toString();
    return b;
}

QString ShippingStation::expectedRecord(qint64 id)
{
    const QVariant record = plant_.scalar(
        QStringLiteral("SELECT CASE WHEN H.BLOQUEADO = 1 THEN H.ID_BLOQUEIO_LOTE_ENTRADA END"
                       " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H WHERE H.ID_LOTE_ENTRADA = :ID"
                       " ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1"),
        {{QStringLiteral("ID"), id}});
    return record.isNull() ? QStringLiteral("sem documento") : QString::number(record.toLongLong());
}

void ShippingStation::attempt(Act act, qint64 id, const std::function<void(const QString&)>& report)
{
    static const char* const names[] = {"ship", "allocate", "weigh"};
    engine::Database& db = plant_.db();
    const Box box = lockBox(id);
    const qint64 item = orderItems_.value(qsizetype(rng_.bounded(quint64(orderItems_.size()))));
    const bool newItem = box.orderItem.isNull() || box.orderItem.toLongLong() != item;
    // A box leaves when it is shipped, put under another order item or weighed: what the gate keeps in.
    const bool leaves = act == Weigh || newItem || (act == Ship && !box.shipped);
    const bool mustRefuse = box.blocked && leaves;
    const QString expected = mustRefuse ? refusal(box.number, expectedRecord(id)) : QString();
    QString refused;
    bool conflict = false;
    try {
        switch (act) {
        case Ship:
            run(db, QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = :ITEM,"
                                   " DATA_MOVIMENTACAO_SAIDA = SYSDATE WHERE ID_LOTE_ENTRADA = :ID"),
                {{QStringLiteral("ITEM"), item}, {QStringLiteral("ID"), id}});
            break;
        case Allocate:
            run(db, QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = :ITEM WHERE ID_LOTE_ENTRADA = :ID"),
                {{QStringLiteral("ITEM"), item}, {QStringLiteral("ID"), id}});
            break;
        case Weigh:
            run(db, QStringLiteral("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO,"
                                   " ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTACAO, USUARIO)"
                                   " VALUES (:N, :ORDEM, :ID, 18.5, SYSDATE, 'DESOSSA')"),
                {{QStringLiteral("N"), nextWeighing_++}, {QStringLiteral("ORDEM"), productionOrder_},
                 {QStringLiteral("ID"), id}});
            run(db, QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :ID"),
                {{QStringLiteral("ID"), id}});
            break;
        case ActCount:
            break;
        }
    } catch (const engine::DbError& e) {
        refused = e.message();
        conflict = transientConflict(e);
    }
    if (refused.isEmpty())
        db.commit();
    else
        db.rollback();
    if (conflict) {
        ++tally_.conflicts;
        return;
    }

    const QString what = QStringLiteral("%1 box %2 (%3)")
                             .arg(QLatin1String(names[act]), box.number,
                                  box.blocked ? QStringLiteral("blocked") : QStringLiteral("free"));
    if (mustRefuse && refused == expected) {
        ++tally_.refused;
    } else if (!mustRefuse && refused.isEmpty()) {
        ++(act == Ship ? tally_.shipped : act == Allocate ? tally_.allocated : tally_.weighed);
    } else if (mustRefuse || refused.startsWith(QLatin1String("Etiqueta "))) {
        ++tally_.violations;
        report(QStringLiteral("violation: %1: %2").arg(what, refused.isEmpty() ? QStringLiteral("let out") : refused));
    } else {
        ++tally_.errors;
        report(QStringLiteral("%1: %2").arg(what, refused));
    }
}

void ShippingStation::step(const std::function<void(const QString&)>& report)
{
    // Shipping most, allocating and weighing less, as a desk's day goes.
    static constexpr int weights[ActCount] = {50, 30, 20};
    int roll = int(rng_.bounded(100));
    int act = 0;
    while (roll >= weights[act]) {
        roll -= weights[act];
        ++act;
    }
    try {
        // Half the boxes are drawn from those blocked a moment ago, so the gate is met often; whether a
        // box is blocked is read again under its lock.
        if (sinceLooked_++ % 10 == 0 && !pool_.isEmpty())
            blocked_ = plant_.ids(QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                                                 " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                                                 " WHERE A.CODIGO_EMPRESA = :EMPRESA AND L.ID_LOTE_ENTRADA <= :LAST"
                                                 " AND L.BLOQUEADO = 1"),
                                  {{QStringLiteral("EMPRESA"), plant_.company}, {QStringLiteral("LAST"), pool_.last()}});
        const QVector<qint64>& from = !blocked_.isEmpty() && rng_.bounded(2) == 0 ? blocked_ : pool_;
        const qint64 id = from.value(qsizetype(rng_.bounded(quint64(std::max<qsizetype>(from.size(), 1)))));
        attempt(Act(act), id, report);
    } catch (const engine::DbError& e) {
        // Reading or taking the box failed (a busy file past its wait, a lost link): nothing was written.
        if (plant_.db().inTransaction())
            plant_.db().rollback();
        if (transientConflict(e)) {
            ++tally_.conflicts;
            return;
        }
        ++tally_.errors;
        report(QStringLiteral("[%1] %2").arg(e.code(), e.message()));
    }
}
