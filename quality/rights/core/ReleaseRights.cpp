#include "ReleaseRights.h"

#include "BlockSql.h"

#include <Database.h>
#include <Query.h>

namespace {

// The reason and sector of each block that releasing these labels undoes: the label's latest
// history row that blocks it, for each label still blocked.
QString labelBlocks(const QString& labels)
{
    return QStringLiteral("SELECT H.ID_MOTIVO_BLOQUEIO, H.ID_SETOR_INDUSTRIA FROM QUARN_PCP.LOTE_ENTRADA L"
                          " JOIN QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H ON H.ID_HIST_BLOQUEIO_LOTE_ENTRADA = %2"
                          " WHERE L.ID_LOTE_ENTRADA %1 AND L.BLOQUEADO = 1")
        .arg(labels, blocksql::latestBlock(QStringLiteral("L.ID_LOTE_ENTRADA")));
}

// A record's release undoes the blocks of its history rows (its own reason gives way to the
// release reason), and while it is open the reason and sector it still carries.
QString recordBlocks(const QString& records)
{
    return QStringLiteral(
               "SELECT H.ID_MOTIVO_BLOQUEIO, H.ID_SETOR_INDUSTRIA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
               " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA %1 AND H.BLOQUEADO = 1"
               " UNION SELECT B.ID_MOTIVO_BLOQUEIO, B.ID_SETOR_INDUSTRIA"
               " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
               " WHERE B.ID_BLOQUEIO_LOTE_ENTRADA %1 AND B.DATA_DESBLOQUEIO IS NULL")
        .arg(records);
}

// The pairs are gathered first (materialized), so the rule runs once per reason and sector and not,
// pushed down by the planner, once per label.
QString firstRefused(const QString& blocks)
{
    return QStringLiteral("WITH P AS MATERIALIZED (SELECT DISTINCT X.ID_MOTIVO_BLOQUEIO, X.ID_SETOR_INDUSTRIA"
                          " FROM (%1) X)"
                          " SELECT USER USUARIO, M.DESCRICAO FROM P"
                          " LEFT JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = P.ID_MOTIVO_BLOQUEIO"
                          " LEFT JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = P.ID_SETOR_INDUSTRIA"
                          " WHERE QUARN_PCP.PKG_PERMISSAO_DESBLOQUEIO.PODE_DESBLOQUEAR(P.ID_MOTIVO_BLOQUEIO,"
                          " P.ID_SETOR_INDUSTRIA) = 0"
                          " ORDER BY M.CODIGO_MOTIVO_BLOQUEIO, S.CODIGO_SETOR LIMIT 1")
        .arg(blocks);
}

QString check(engine::Database& db, const QString& blocks, const QVariant& record = {})
{
    // A site without rights pays one probe of a small table.
    engine::Query any(db);
    any.setSql(QStringLiteral("SELECT 1 FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO WHERE ID_MOTIVO_BLOQUEIO IS NOT NULL"
                              " LIMIT 1"));
    any.open();
    if (any.eof())
        return {};
    engine::Query q(db);
    q.setSql(firstRefused(blocks));
    if (record.isValid())
        q.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), record);
    q.open();
    if (q.eof())
        return {};
    return ReleaseRights::refusal(q.field(QStringLiteral("USUARIO")).toString(),
                                  q.field(QStringLiteral("DESCRICAO")).toString());
}

} // namespace

QString ReleaseRights::checkLabels(engine::Database& db, int key)
{
    return check(db, labelBlocks(QStringLiteral("IN ") + blocksql::inList(key)));
}

QString ReleaseRights::checkRecords(engine::Database& db, int key)
{
    return check(db, recordBlocks(QStringLiteral("IN ") + blocksql::inList(key)));
}

QString ReleaseRights::checkRecord(engine::Database& db, qint64 idBloqueioLoteEntrada)
{
    return check(db, recordBlocks(QStringLiteral("= :ID_BLOQUEIO_LOTE_ENTRADA")), idBloqueioLoteEntrada);
}

QString ReleaseRights::checkGrant(engine::Database& db)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT QUARN_PCP.PKG_PERMISSAO_DESBLOQUEIO.PODE_CONCEDER PODE, USER USUARIO FROM DUAL"));
    q.open();
    return q.field(QStringLiteral("PODE")).toInt() == 1 ? QString()
                                                        : grantRefusal(q.field(QStringLiteral("USUARIO")).toString());
}

QString ReleaseRights::refusal(const QString& user, const QString& reason)
{
    return QStringLiteral("Usuário %1 sem permissão para desbloquear o motivo %2.").arg(user, reason);
}

QString ReleaseRights::grantRefusal(const QString& user)
{
    return QStringLiteral("Usuário %1 sem permissão para alterar as permissões de desbloqueio.").arg(user);
}
