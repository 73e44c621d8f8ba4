/*
 * Builds SQL fragments and whole statements for the block writes, mostly by pasting column
 * references or sub-selects into %n markers; nothing here runs a query. latestHistory() is the
 * pivot: the release statements compare each label's flag with its latest history row.
 * releaseResult() grades a record from counts its caller supplies. textOrNull() and bindKnown()
 * let one set of values be bound to statements with different parameters.
 */
#include "BlockSql.h"

#include <Query.h>

namespace blocksql {

QString latestHistory(const QString& labelId)
{
    // labelId is pasted as SQL text, normally an outer column such as H.ID_LOTE_ENTRADA, which
    // makes this a correlated sub-select. Rows with the same DATA_OPERACAO are ordered by the
    // higher id.
    return QStringLiteral("(SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA U"
                          " WHERE U.ID_LOTE_ENTRADA = %1"
                          " ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)")
        .arg(labelId);
}

QString latestBlock(const QString& labelId)
{
    // Uses the same order as latestHistory(), but only block rows compete, so an unblock row
    // written later is passed over.
    return QStringLiteral("(SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA U"
                          " WHERE U.ID_LOTE_ENTRADA = %1 AND U.BLOQUEADO = 1"
                          " ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)")
        .arg(labelId);
}

QString historyInsert(const QString& blocked, const QString& recordId, const QString& document, const QString& source)
{
    // blocked, recordId and document are SQL text, so callers pass literals such as 1 or NULL,
    // parameters, or columns of X.
    return QStringLiteral(
               "INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
               " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
               " NUMERO_DOCUMENTO, OBSERVACAO_PARECER)"
               " SELECT QUARN_PCP.SQ_HIST_BLOQUEIO_LOTE_ENTRADA.NEXTVAL, X.ID_LOTE_ENTRADA, :ID_SETOR_INDUSTRIA,"
               " :ID_MOTIVO_BLOQUEIO, %1, :AGORA, :USUARIO, %2, %3, :OBSERVACAO_PARECER FROM (%4) X")
        .arg(blocked, recordId, document, source);
}

QString inList(int key)
{
    return QStringLiteral("(SELECT C.NUMERO FROM QUARN.CLAUSULA_IN C WHERE C.CHAVE = %1)").arg(key);
}

QString recordReleaseUpdate(const QString& extraCondition)
{
    // extraCondition is appended right after the bound id, so it must begin with AND. The user and
    // date come from the server here, and recordReleaseStamp() reads them back.
    return QStringLiteral("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA,"
                          " ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO,"
                          " PARECER_DESBLOQUEIO = :OBSERVACAO_PARECER, USUARIO_DESBLOQUEIO = USER,"
                          " DATA_DESBLOQUEIO = SYSDATE"
                          " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA%1")
        .arg(extraCondition);
}

QString recordReleaseStamp()
{
    return QStringLiteral(
        "SELECT DATA_DESBLOQUEIO AGORA, USUARIO_DESBLOQUEIO USUARIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
        " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA");
}

namespace {

QString andLabel(const QString& labelCondition)
{
    // An empty condition adds nothing; otherwise "= :LABEL" becomes " AND H.ID_LOTE_ENTRADA =
    // :LABEL".
    return labelCondition.isEmpty() ? QString() : QStringLiteral(" AND H.ID_LOTE_ENTRADA ") + labelCondition;
}

} // namespace

// The flags change first: on the server that locks the labels, so a second session acting on
// them waits and then finds them already changed; the history rows then go to exactly the
// labels whose flag now disagrees with their latest history row.
QString releaseFlagsUpdate(const QString& recordCondition, const QString& labelCondition)
{
    // For example, a label blocked by record 7 and later by record 9 has its latest block row
    // under 9, so releasing 7 leaves it blocked.
    return QStringLiteral("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE BLOQUEADO = 1 AND ID_LOTE_ENTRADA IN"
                          " (SELECT H.ID_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                          " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA %1 AND H.BLOQUEADO = 1%3"
                          " AND H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %2)")
        .arg(recordCondition, latestHistory(QStringLiteral("H.ID_LOTE_ENTRADA")), andLabel(labelCondition));
}

// The free labels are written out rather than as NVL(L.BLOQUEADO, 0) = 0: the server cannot size
// that expression, takes it for a handful of labels and then walks every free label of the plant
// instead of the record's history rows.
QString releasedLabels(const QString& recordCondition, const QString& labelCondition)
{
    // Picks labels that are now free but whose latest history row is still a block row of the
    // record. After releaseFlagsUpdate(), these are the labels it just cleared, whose release rows
    // are not yet written.
    return QStringLiteral("SELECT H.ID_LOTE_ENTRADA, B.ID_BLOQUEIO_LOTE_ENTRADA, B.NUMERO_DOCUMENTO"
                          " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                          " JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                          " ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
                          " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
                          " WHERE B.ID_BLOQUEIO_LOTE_ENTRADA %1 AND H.BLOQUEADO = 1%3"
                          " AND (L.BLOQUEADO = 0 OR L.BLOQUEADO IS NULL) AND H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %2"
                          " ORDER BY H.ID_LOTE_ENTRADA")
        .arg(recordCondition, latestHistory(QStringLiteral("H.ID_LOTE_ENTRADA")), andLabel(labelCondition));
}

QString releaseResult(const QString& releasedLabels, const QString& allLabels)
{
    // %1 appears twice and arg() fills both. For example, 0 released gives Não liberado, 3 of 5
    // gives Liberado parcial and 5 of 5 gives Liberado Integral.
    return QStringLiteral("CASE WHEN %1 = 0 THEN 'Não liberado' WHEN %1 <> %2 THEN 'Liberado parcial'"
                          " ELSE 'Liberado Integral' END")
        .arg(releasedLabels, allLabels);
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void bindKnown(engine::Query& q, const QString& name, const QVariant& value)
{
    if (q.hasParam(name))
        q.setParam(name, value);
}

} // namespace blocksql
