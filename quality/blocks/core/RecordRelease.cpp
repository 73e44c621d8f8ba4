/*
 * Releases one block record in a single atomic run of SQL statements built by blocksql.
 * statements() lays out the four texts, and runStatements runs them in order inside one
 * db.atomically call. It reads the server stamp from the second statement, hands it to the later
 * ones, and stops after the first when that one closed nothing.
 */
#include "RecordRelease.h"

#include "BlockSql.h"

#include <Database.h>
#include <Query.h>

#include <QVariant>

namespace {

const QString thisRecord = QStringLiteral("= :ID_BLOQUEIO_LOTE_ENTRADA");

QVariant idOrNull(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant();
}

} // namespace

QStringList RecordRelease::statements()
{
    // The record update touches only a record still open; the flags update and the released-labels
    // source both match the record through thisRecord, and the history rows are written with
    // blocked "0".
    return {
        blocksql::recordReleaseUpdate(QStringLiteral(" AND DATA_DESBLOQUEIO IS NULL")),
        // The history rows carry the record's own stamp.
        blocksql::recordReleaseStamp(),
        blocksql::releaseFlagsUpdate(thisRecord),
        blocksql::historyInsert(QStringLiteral("0"), QStringLiteral("X.ID_BLOQUEIO_LOTE_ENTRADA"),
                                QStringLiteral(":NUMERO_DOCUMENTO"), blocksql::releasedLabels(thisRecord)),
    };
}

RecordReleaseResult RecordRelease::run(engine::Database& db, const RecordReleaseRequest& request)
{
    return runStatements(db, statements(), request);
}

RecordReleaseResult RecordRelease::runStatements(engine::Database& db, const QStringList& sql,
                                                 const RecordReleaseRequest& request)
{
    RecordReleaseResult result;
    db.atomically([&] {
        // These stay null until the stamp statement is read, so only the statements after it get
        // the clock and user.
        QVariant now;
        QVariant user;
        for (int i = 0; i < sql.size(); ++i) {
            engine::Query q(db);
            q.setSql(sql[i]);
            if (i == stampStatement) {
                q.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), request.idBloqueioLoteEntrada);
                q.open();
                now = q.field(QStringLiteral("AGORA"));
                user = q.field(QStringLiteral("USUARIO"));
                continue;
            }
            using blocksql::bindKnown;
            bindKnown(q, QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), request.idBloqueioLoteEntrada);
            bindKnown(q, QStringLiteral("AGORA"), now);
            bindKnown(q, QStringLiteral("USUARIO"), user);
            bindKnown(q, QStringLiteral("ID_SETOR_INDUSTRIA"), idOrNull(request.idSetorIndustria));
            bindKnown(q, QStringLiteral("ID_MOTIVO_BLOQUEIO"), idOrNull(request.idMotivoBloqueio));
            bindKnown(q, QStringLiteral("NUMERO_DOCUMENTO"), blocksql::textOrNull(request.numeroDocumento));
            bindKnown(q, QStringLiteral("OBSERVACAO_PARECER"), blocksql::textOrNull(request.parecerDesbloqueio));
            const qint64 rows = q.execute();
            if (i == recordStatement) {
                result.recordClosed = rows > 0;
                // Returning from the lambda ends the atomic block with nothing written, leaving
                // recordClosed false and labelsReleased 0.
                if (!result.recordClosed)
                    return; // no record to release (released meanwhile, or gone): nothing of ours to write
            } else if (i == sql.size() - 1) {
                result.labelsReleased = rows;
            }
        }
    });
    return result;
}
