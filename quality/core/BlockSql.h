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

// Inserts one history row per row of `source` (aliased X), with ids from the sequence and the
// bound sector, reason, clock (AGORA), user (USUARIO) and observation (OBSERVACAO_PARECER).
QString historyInsert(const QString& blocked, const QString& recordId, const QString& document, const QString& source);

// Clears the flag of each label still blocked whose latest history row is a block row of a record
// matching `recordCondition` (a predicate on H.ID_BLOQUEIO_LOTE_ENTRADA, e.g. "= :ID").
QString releaseFlagsUpdate(const QString& recordCondition);
// After releaseFlagsUpdate: the labels it released (ID_LOTE_ENTRADA), with their record's
// ID_BLOQUEIO_LOTE_ENTRADA and NUMERO_DOCUMENTO, for historyInsert.
QString releasedLabels(const QString& recordCondition);

// Oracle keeps an empty text as NULL; so do we.
QVariant textOrNull(const QString& text);

// Binds a value when the statement has the parameter; the writes bind one set of values to each statement.
void bindKnown(engine::Query& q, const QString& name, const QVariant& value);

} // namespace blocksql
