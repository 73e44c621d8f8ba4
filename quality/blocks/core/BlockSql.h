#pragma once

#include <QString>
#include <QVariant>

namespace engine {
class Query;
}

// Statement pieces shared by the writes of blocks and releases, so each rule has one text.
namespace blocksql {

// The history row that stands for a label's current block, as the current block view picks it.
QString latestHistory(const QString& labelId);
// The label's latest history row that blocks it: the block its release undoes.
QString latestBlock(const QString& labelId);

// Inserts one history row per row of `source` (aliased X), with ids from the sequence and the
// bound sector, reason, clock (AGORA), user (USUARIO) and observation (OBSERVACAO_PARECER).
QString historyInsert(const QString& blocked, const QString& recordId, const QString& document, const QString& source);

// The ids held under an IN-list key, as a parenthesised sub-select.
QString inList(int key);

// Writes the release data on the record :ID_BLOQUEIO_LOTE_ENTRADA: the bound sector, reason,
// NUMERO_DOCUMENTO and parecer (OBSERVACAO_PARECER), the database user and the server clock.
// `extraCondition` limits it further (e.g. " AND DATA_DESBLOQUEIO IS NULL").
QString recordReleaseUpdate(const QString& extraCondition = {});
// The stamp recordReleaseUpdate left on the record, as AGORA and USUARIO, for the history rows.
QString recordReleaseStamp();

// Clears the flag of each label still blocked whose latest history row is a block row of a record
// matching `recordCondition` (a predicate on H.ID_BLOQUEIO_LOTE_ENTRADA, e.g. "= :ID"), and,
// when `labelCondition` is given, whose id matches it (a predicate on H.ID_LOTE_ENTRADA).
QString releaseFlagsUpdate(const QString& recordCondition, const QString& labelCondition = {});
// After releaseFlagsUpdate: the labels it released (ID_LOTE_ENTRADA), with their record's
// ID_BLOQUEIO_LOTE_ENTRADA and NUMERO_DOCUMENTO, for historyInsert.
QString releasedLabels(const QString& recordCondition, const QString& labelCondition = {});

// A return record's result from the number of distinct labels with a release row under it and the
// number of distinct labels in its history: "Não liberado", "Liberado parcial", "Liberado Integral".
QString releaseResult(const QString& releasedLabels, const QString& allLabels);

// Oracle keeps an empty text as NULL; so do we.
QVariant textOrNull(const QString& text);

// Binds a value when the statement has the parameter; the writes bind one set of values to each statement.
void bindKnown(engine::Query& q, const QString& name, const QVariant& value);

} // namespace blocksql
