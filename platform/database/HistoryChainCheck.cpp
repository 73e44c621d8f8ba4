/*
 * Verifies each label's seal chain in one ordered pass over the history. walk reads rows label by
 * label, recomputes each seal with HistoryDigest from the row's ten fields and the previous row's
 * seal, and collects the rows that do not match. run then looks up the box number of each label
 * named and reports every broken row. The walk's cursor is finished before any lookup query runs.
 */
#include "HistoryChainCheck.h"

#include "HistoryDigest.h"

#include <Dialect.h>

#include <QHash>

namespace plantdb {

namespace {

// One row whose seal is missing or does not fit, with the label's id, the history row's id and the
// reason.
struct Broken
{
    qint64 label;
    qint64 row;
    QString detail;
};

// Ten digest fields in HistoryDigest order, then the seal at index 10; ordering by label, date and
// id gives the chain order the seal was built in.
QString historyRows(engine::Backend b)
{
    const bool pg = b == engine::Backend::Postgres;
    // The date as the seal took it: PostgreSQL's text of a timestamp follows DateStyle, SQLite keeps the text
    // it was given.
    return QStringLiteral("SELECT H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.ID_LOTE_ENTRADA, H.ID_SETOR_INDUSTRIA,"
                          " H.ID_MOTIVO_BLOQUEIO, H.BLOQUEADO, %1, H.USUARIO, H.ID_BLOQUEIO_LOTE_ENTRADA,"
                          " H.NUMERO_DOCUMENTO, H.OBSERVACAO_PARECER, H.HASH_SHA256 FROM %2 H"
                          " ORDER BY H.ID_LOTE_ENTRADA, H.DATA_OPERACAO, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA")
        .arg(pg ? QStringLiteral("to_char(H.DATA_OPERACAO, 'YYYY-MM-DD HH24:MI:SS')")
                : QStringLiteral("H.DATA_OPERACAO"),
             engine::Dialect::objectName(b, QStringLiteral("QUARN_PCP"), QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA")));
}

// Column index of HASH_SHA256, just after the ten digest fields.
constexpr int kSeal = HistoryDigest::kFields;

QList<Broken> walk(engine::Connection& c)
{
    QList<Broken> broken;
    auto cur = c.run(historyRows(c.backend()), {});
    qint64 label = 0, previousRow = 0;
    bool first = true;
    QByteArray previousSeal;
    bool previousSealed = false;
    while (cur->fetch()) {
        const qint64 row = cur->toInt64(0);
        const qint64 rowLabel = cur->toInt64(1);
        // A new label starts its chain with no previous seal.
        if (first || rowLabel != label) {
            label = rowLabel;
            previousRow = 0;
            previousSealed = false;
            first = false;
        }
        HistoryDigest::Fields fields;
        for (int i = 0; i < HistoryDigest::kFields; ++i)
            fields[size_t(i)] = cur->isNull(i) ? HistoryDigest::Field() : HistoryDigest::Field(cur->utf8(i));
        const bool sealed = !cur->isNull(kSeal);
        const QByteArray seal = sealed ? cur->utf8(kSeal).toByteArray() : QByteArray();
        if (!sealed) {
            broken.append({label, row, QStringLiteral("no seal: written with the database's triggers off")});
        } else if (seal != HistoryDigest::of(fields, previousSealed ? HistoryDigest::Field(previousSeal)
                                                                    : HistoryDigest::Field())) {
            broken.append(
                {label, row,
                 previousRow
                     ? QStringLiteral("seal does not fit its columns and the seal of history row %1 before it: this "
                                      "row was edited, or a row between them removed or moved")
                           .arg(previousRow)
                     : QStringLiteral("seal does not fit its columns as the label's first row: this row was edited, "
                                      "or a row before it removed or moved")});
        }
        // The next row chains to this row's stored seal even when this row was unsealed or broken,
        // so one edited row flags only itself; an unsealed row hands on a null seal.
        previousRow = row;
        previousSeal = seal;
        previousSealed = sealed;
    }
    return broken;
}

} // namespace

PlantCheck::Rule HistoryChainCheck::rule()
{
    return {"history-chain",
            "every history row carries the seal of its columns and of its label's previous row: none edited, "
            "removed or moved behind the database's back"};
}

qint64 HistoryChainCheck::run(engine::Connection& c, const PlantCheck::Report& report)
{
    const QList<Broken> broken = walk(c);
    // Label numbers only for the few labels named, once the walk's cursor is closed.
    QHash<qint64, QString> numbers;
    const QString labels =
        engine::Dialect::objectName(c.backend(), QStringLiteral("QUARN_PCP"), QStringLiteral("LOTE_ENTRADA"));
    for (const Broken& b : broken) {
        // One lookup per distinct label, however many of its rows broke.
        if (numbers.contains(b.label))
            continue;
        auto cur = c.run(
            QStringLiteral("SELECT NUMERO_CAIXA FROM %1 WHERE ID_LOTE_ENTRADA = %2").arg(labels).arg(b.label), {});
        numbers.insert(b.label,
                       cur->fetch() && !cur->isNull(0) ? QString::fromUtf8(cur->utf8(0)) : QStringLiteral("?"));
    }
    if (report)
        for (const Broken& b : broken)
            report({QString::fromUtf8(rule().name), QStringLiteral("history row %1").arg(b.row),
                    QStringLiteral("label %1 (number %2): %3").arg(b.label).arg(numbers.value(b.label), b.detail)});
    return broken.size();
}

} // namespace plantdb
