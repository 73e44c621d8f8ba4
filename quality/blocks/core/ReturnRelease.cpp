/*
 * Builds the partial-release statements of a return's record and runs them through
 * RecordRelease::runStatements, which needs the record update at index 0 and the stamp reading at
 * index 1.
 */
#include "ReturnRelease.h"

#include "BlockSql.h"

namespace {

const QString thisRecord = QStringLiteral("= :ID_BLOQUEIO_LOTE_ENTRADA");

} // namespace

QStringList ReturnRelease::statements()
{
    const QString ticked = QStringLiteral("IN ") + blocksql::inList(labelKey);
    return {
        blocksql::recordReleaseUpdate(),
        blocksql::recordReleaseStamp(),
        blocksql::releaseFlagsUpdate(thisRecord, ticked),
        blocksql::historyInsert(QStringLiteral("0"), QStringLiteral("X.ID_BLOQUEIO_LOTE_ENTRADA"),
                                QStringLiteral(":NUMERO_DOCUMENTO"), blocksql::releasedLabels(thisRecord, ticked)),
    };
}

RecordReleaseResult ReturnRelease::run(engine::Database& db, const RecordReleaseRequest& request)
{
    return RecordRelease::runStatements(db, statements(), request);
}
