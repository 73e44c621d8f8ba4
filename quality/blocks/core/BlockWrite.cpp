/*
 * Builds and runs the block, label-unblock and record-release writes as ordered statement lists
 * inside one atomic section. statements() picks a list, and run() executes it in order. run()
 * opens the stamp statement at index 1 to capture the new record id, clock and user, then binds
 * those and the request's values by name to every later statement. The first statement of each
 * list updates label flags, and its row count is what run() returns.
 */
#include "BlockWrite.h"

#include "BlockSql.h"

#include <Database.h>
#include <Query.h>

#include <QVariant>

namespace {

using blocksql::historyInsert;
using blocksql::latestHistory;

// The IN-list sub-selects for labels (key 1) and records (key 9), from which these statements read
// their ids.
const QString labelKey = blocksql::inList(inListKey(BlockTarget::Labels));
const QString recordKey = blocksql::inList(inListKey(BlockTarget::Records));

// One row holds the new record id from the sequence, the server clock and the database user, so
// the record and all its history rows share one stamp.
const QString stamp = QStringLiteral("SELECT QUARN_PCP.SQ_BLOQUEIO_LOTE_ENTRADA.NEXTVAL ID_BLOQUEIO_LOTE_ENTRADA,"
                                     " SYSDATE AGORA, USER USUARIO FROM DUAL");
// Unblocks and releases create no record, so their stamp has no id column and run() leaves the
// record id null.
const QString stampWithoutRecord = QStringLiteral("SELECT SYSDATE AGORA, USER USUARIO FROM DUAL");

// The flags change first: on the server that locks the labels, so a second session
// acting on them waits and then finds them already changed. The history insert then
// writes one row for each label whose flag now disagrees with its latest history row,
// which are exactly the labels this write changed.
QStringList blockStatements()
{
    // The history source takes labels now flagged whose latest history row is not a block row. A
    // label with no history at all passes the NOT EXISTS test and so also gets a row.
    return {
        QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1"
                       " WHERE ID_LOTE_ENTRADA IN %1 AND NVL(BLOQUEADO, 0) = 0")
            .arg(labelKey),
        stamp,
        QStringLiteral("INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA,"
                       " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO,"
                       " DATA_BLOQUEIO) VALUES (:ID_BLOQUEIO_LOTE_ENTRADA, :CODIGO_EMPRESA, :ID_SETOR_INDUSTRIA,"
                       " :ID_MOTIVO_BLOQUEIO, :NUMERO_DOCUMENTO, :OBSERVACAO_PARECER, :USUARIO, :AGORA)"),
        historyInsert(QStringLiteral("1"), QStringLiteral(":ID_BLOQUEIO_LOTE_ENTRADA"),
                      QStringLiteral(":NUMERO_DOCUMENTO"),
                      QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                                     " WHERE L.ID_LOTE_ENTRADA IN %1 AND L.BLOQUEADO = 1"
                                     " AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                     " WHERE H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %2 AND H.BLOQUEADO = 1)"
                                     " ORDER BY L.ID_LOTE_ENTRADA")
                          .arg(labelKey, latestHistory(QStringLiteral("L.ID_LOTE_ENTRADA")))),
    };
}

QStringList unblockStatements()
{
    // History rows get NULL as their record id and go to labels now free whose latest history row
    // still blocks them.
    return {
        QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA IN %1 AND BLOQUEADO = 1")
            .arg(labelKey),
        stampWithoutRecord,
        historyInsert(QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral(":NUMERO_DOCUMENTO"),
                      QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                                     " JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                     " ON H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %2"
                                     " WHERE L.ID_LOTE_ENTRADA IN %1 AND NVL(L.BLOQUEADO, 0) = 0 AND H.BLOQUEADO = 1"
                                     " ORDER BY L.ID_LOTE_ENTRADA")
                          .arg(labelKey, latestHistory(QStringLiteral("L.ID_LOTE_ENTRADA")))),
    };
}

// A record already closed keeps its release data; its labels still blocked are released all the same.
QStringList releaseStatements()
{
    // One IN predicate on the listed records serves both the flag update and the released-label
    // query. Each history row takes its record id and document from its own record, not from the
    // request.
    const QString listed = QStringLiteral("IN ") + recordKey;
    return {
        blocksql::releaseFlagsUpdate(listed),
        stampWithoutRecord,
        QStringLiteral("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA,"
                       " ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO, PARECER_DESBLOQUEIO = :OBSERVACAO_PARECER,"
                       " USUARIO_DESBLOQUEIO = :USUARIO, DATA_DESBLOQUEIO = :AGORA"
                       " WHERE ID_BLOQUEIO_LOTE_ENTRADA IN %1 AND DATA_DESBLOQUEIO IS NULL")
            .arg(recordKey),
        historyInsert(QStringLiteral("0"), QStringLiteral("X.ID_BLOQUEIO_LOTE_ENTRADA"),
                      QStringLiteral("X.NUMERO_DOCUMENTO"), blocksql::releasedLabels(listed)),
    };
}

} // namespace

QStringList BlockWrite::statements(const BlockWriteRequest& request)
{
    // A block acts on labels whatever the target, and an origin hold adds its statement last.
    if (request.operation == BlockOperation::Block) {
        QStringList sql = blockStatements();
        if (request.origin)
            sql << originhold::insertStatement();
        return sql;
    }
    // For a release, the target picks between unblocking labels and releasing block records.
    return request.target == BlockTarget::Records ? releaseStatements() : unblockStatements();
}

qint64 BlockWrite::run(engine::Database& db, const BlockWriteRequest& request)
{
    const QStringList sql = statements(request);
    const bool block = request.operation == BlockOperation::Block;
    qint64 changed = 0;
    db.atomically([&] {
        // These stay empty until the stamp statement runs; recordId stays null for unblocks and
        // releases.
        QVariant recordId;
        QVariant now;
        QVariant user;
        for (int i = 0; i < sql.size(); ++i) {
            engine::Query q(db);
            q.setSql(sql[i]);
            // The stamp is opened as a query, not executed, and gets no bindings; its values feed
            // every later statement.
            if (i == stampStatement()) {
                q.open();
                if (q.fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA")) >= 0)
                    recordId = q.field(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
                now = q.field(QStringLiteral("AGORA"));
                user = q.field(QStringLiteral("USUARIO"));
                continue;
            }
            // Every value is offered to every statement, and bindKnown() drops those a statement
            // does not use.
            blocksql::bindKnown(q, QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), recordId);
            blocksql::bindKnown(q, QStringLiteral("AGORA"), now);
            blocksql::bindKnown(q, QStringLiteral("USUARIO"), user);
            blocksql::bindKnown(q, QStringLiteral("CODIGO_EMPRESA"), request.codigoEmpresa);
            blocksql::bindKnown(q, QStringLiteral("ID_SETOR_INDUSTRIA"), request.idSetorIndustria);
            blocksql::bindKnown(q, QStringLiteral("ID_MOTIVO_BLOQUEIO"), request.idMotivoBloqueio);
            blocksql::bindKnown(q, QStringLiteral("NUMERO_DOCUMENTO"), blocksql::textOrNull(request.numeroDocumento));
            blocksql::bindKnown(q, QStringLiteral("OBSERVACAO_PARECER"),
                                blocksql::textOrNull(request.observacaoParecer));
            if (q.hasParam(QStringLiteral("TIPO_ORIGEM")))
                originhold::bindOrigin(q, *request.origin);
            const qint64 rows = q.execute();
            // Index 0 is the flag update. For example, a block of 5 labels of which 2 were already
            // blocked returns 3.
            if (i == 0) {
                changed = rows;
                // Labels another workstation blocked meanwhile: no record is left without labels,
                // unless it holds an origin, whose boxes are yet to come.
                if (block && changed == 0 && !request.origin)
                    return;
            }
        }
    });
    return changed;
}
