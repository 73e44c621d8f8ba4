#include "Workstation.h"

#include <DbError.h>

#include <QVariant>

namespace {

// Open records of the module (not a return's) that hold some of the given labels now: what a clerk
// finds on the documents tab after searching for them.
const QString openRecordsOf = QStringLiteral(
    "SELECT DISTINCT B.ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
    " JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = V.ID_BLOQUEIO_LOTE_ENTRADA"
    " WHERE V.ID_LOTE_ENTRADA IN (%1) AND B.DATA_DESBLOQUEIO IS NULL AND B.ID_BOLETIM_OCORRENCIA_DEV IS NULL"
    " AND B.CODIGO_EMPRESA = :EMPRESA AND %2");

QString idList(const QVector<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.isEmpty() ? QStringLiteral("NULL") : parts.join(u',');
}

} // namespace

const char* Workstation::actName(Act act)
{
    static const char* names[] = {"block", "unblock", "release-records", "release-record", "release-return"};
    return names[act];
}

qint64 Workstation::Tally::operations() const
{
    qint64 n = 0;
    for (qint64 d : done)
        n += d;
    return n;
}

Workstation::Workstation(LoadPlant& plant, const Options& options)
    : plant_(plant), options_(options), rng_(options.seed * 7919 + quint64(options.index))
{
    // The pool: the first labels of the company that a clerk could block (not cancelled, not shipped).
    const QVector<qint64> bounds = plant_.ids(
        QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                       " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                       " WHERE A.CODIGO_EMPRESA = :EMPRESA ORDER BY L.ID_LOTE_ENTRADA LIMIT %1")
            .arg(options_.poolLabels),
        {{QStringLiteral("EMPRESA"), plant_.company}});
    for (qint64 id : bounds)
        if (!options_.independent || id % options_.of == options_.index)
            pool_ << id;
}

// In the independent run each workstation owns the ids that leave its number as remainder.
QString Workstation::slice(const QString& column) const
{
    if (!options_.independent)
        return QStringLiteral("1 = 1");
    return QStringLiteral("%1 % %2 = %3").arg(column).arg(options_.of).arg(options_.index);
}

// Records a workstation blocked carry its tag as their document; in the independent run it
// releases only those, so its writes never meet another's labels.
QString Workstation::ownRecords() const
{
    return options_.independent ? QStringLiteral("B.NUMERO_DOCUMENTO = '%1'").arg(tag()) : QStringLiteral("1 = 1");
}

QString Workstation::tag() const
{
    return QStringLiteral("SOAK %1").arg(options_.index + 1);
}

// Random labels of this workstation's share of the pool, drawn here rather than by the server,
// so that choosing a selection costs the server little beside the write itself.
QVector<qint64> Workstation::sample(int count)
{
    QVector<qint64> out;
    for (int i = 0; i < count && !pool_.isEmpty(); ++i) {
        const qint64 id = pool_[qsizetype(rng_.bounded(quint64(pool_.size())))];
        if (!out.contains(id))
            out << id;
    }
    return out;
}

QVector<qint64> Workstation::openRecords(int count)
{
    QVector<qint64> records = plant_.ids(openRecordsOf.arg(idList(sample(200)), ownRecords()),
                                         {{QStringLiteral("EMPRESA"), plant_.company}});
    while (records.size() > count)
        records.remove(qsizetype(rng_.bounded(quint64(records.size()))));
    return records;
}

qint64 Workstation::act(Act kind)
{
    const QString parecer = QStringLiteral("Parecer da estação %1 após análise").arg(options_.index + 1);
    switch (kind) {
    case Block:
    case Unblock: {
        const bool block = kind == Block;
        // Labels in the state the act changes and a few of the pool in any state: the write must skip those.
        const int count = 1 + int(rng_.bounded(40));
        QVector<qint64> labels = plant_.ids(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA"
                                                           " WHERE ID_LOTE_ENTRADA IN (%1) AND CANCELADO = 0"
                                                           " AND NVL(BLOQUEADO, 0) = %2")
                                                .arg(idList(sample(count * 3)))
                                                .arg(block ? 0 : 1));
        labels.resize(std::min(labels.size(), qsizetype(count)));
        for (qint64 id : sample(int(rng_.bounded(4))))
            if (!labels.contains(id))
                labels << id;
        return block ? plant_.block(labels, tag(), QStringLiteral("Bloqueio de carga"))
                     : plant_.unblock(labels, parecer);
    }
    case ReleaseRecords: {
        const QVector<qint64> records = openRecords(1 + int(rng_.bounded(3)));
        if (records.isEmpty())
            return 0;
        return plant_.releaseRecords(records, parecer);
    }
    case ReleaseRecord: {
        const QVector<qint64> records = openRecords(1);
        if (records.isEmpty())
            return 0;
        return plant_.releaseRecord(records.first(), parecer);
    }
    case ReleaseReturn: {
        // A return's record and some of the labels still held under it, as ticked in its detail.
        const QVector<qint64> records = plant_.ids(
            QStringLiteral("SELECT B.ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                           " WHERE B.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL AND B.CODIGO_EMPRESA = :EMPRESA AND %1"
                           " AND EXISTS (SELECT 1 FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
                           " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = V.ID_LOTE_ENTRADA"
                           " WHERE V.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND L.BLOQUEADO = 1)"
                           " ORDER BY RANDOM() LIMIT %2")
                .arg(slice(QStringLiteral("B.ID_BLOQUEIO_LOTE_ENTRADA")), QStringLiteral("1")),
            {{QStringLiteral("EMPRESA"), plant_.company}});
        if (records.isEmpty())
            return 0;
        QVector<qint64> labels;
        for (qint64 id : plant_.ids(QStringLiteral("SELECT V.ID_LOTE_ENTRADA FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
                                                   " WHERE V.ID_BLOQUEIO_LOTE_ENTRADA = :R"),
                                    {{QStringLiteral("R"), records.first()}}))
            if (rng_.bounded(2) == 0)
                labels << id;
        return plant_.releaseReturn(records.first(), labels, parecer);
    }
    case ActCount:
        break;
    }
    return 0;
}

void Workstation::step(const std::function<void(const QString&)>& reportError)
{
    // Weights of a working day: blocks and releases of single records most, returns least.
    static constexpr int weights[ActCount] = {35, 20, 10, 25, 10};
    int roll = int(rng_.bounded(100));
    int kind = 0;
    while (roll >= weights[kind]) {
        roll -= weights[kind];
        ++kind;
    }
    try {
        tally_.labelsChanged += act(Act(kind));
        ++tally_.done[kind];
    } catch (const engine::DbError& e) {
        // 40P01: the server broke a lock cycle by refusing this transaction, which it rolled back.
        if (e.code() == QLatin1String("40P01"))
            ++tally_.deadlocks;
        else
            ++tally_.otherErrors;
        reportError(QStringLiteral("%1: [%2] %3").arg(QLatin1String(actName(Act(kind))), e.code(), e.message()));
    }
}
