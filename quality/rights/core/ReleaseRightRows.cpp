#include "ReleaseRightRows.h"

#include <Database.h>
#include <Query.h>

#include <QVariant>

namespace releaserightrows {

namespace {

QVariant idOrNull(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant();
}

void bindRow(engine::Query& q, const ReleaseRight& r)
{
    q.setParam(QStringLiteral("USUARIO"), r.usuario);
    q.setParam(QStringLiteral("ID_MOTIVO_BLOQUEIO"), idOrNull(r.idMotivoBloqueio));
    q.setParam(QStringLiteral("ID_SETOR_INDUSTRIA"), idOrNull(r.idSetorIndustria));
}

} // namespace

QString listSql()
{
    return QStringLiteral(
        "SELECT P.ID_PERMISSAO_DESBLOQUEIO, P.USUARIO, P.ID_MOTIVO_BLOQUEIO, M.CODIGO_MOTIVO_BLOQUEIO,"
        " M.DESCRICAO DESCRICAO_MOTIVO, P.ID_SETOR_INDUSTRIA, S.CODIGO_SETOR,"
        " CASE WHEN P.ID_MOTIVO_BLOQUEIO IS NULL THEN NULL ELSE COALESCE(S.DESCRICAO, '<Todos>') END DESCRICAO_SETOR,"
        " P.CONCEDE, CASE WHEN P.CONCEDE = 1 THEN 'Sim' ELSE 'Não' END CONCEDE_TEXTO"
        " FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO P"
        " LEFT JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = P.ID_MOTIVO_BLOQUEIO"
        " LEFT JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = P.ID_SETOR_INDUSTRIA"
        " ORDER BY UPPER(P.USUARIO), M.CODIGO_MOTIVO_BLOQUEIO, S.CODIGO_SETOR, P.ID_PERMISSAO_DESBLOQUEIO");
}

bool duplicates(engine::Database& db, const ReleaseRight& right)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("SELECT 1 FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO"
                            " WHERE UPPER(USUARIO) = UPPER(:USUARIO) AND ID_PERMISSAO_DESBLOQUEIO <> :ID"
                            " AND COALESCE(ID_MOTIVO_BLOQUEIO, 0) = COALESCE(:ID_MOTIVO_BLOQUEIO, 0)"
                            " AND COALESCE(ID_SETOR_INDUSTRIA, 0) = COALESCE(:ID_SETOR_INDUSTRIA, 0)"));
    bindRow(q, right);
    q.setParam(QStringLiteral("ID"), right.id);
    q.open();
    return !q.eof();
}

qint64 save(engine::Database& db, const ReleaseRight& right)
{
    qint64 id = right.id;
    db.atomically([&] {
        if (id == 0) {
            engine::Query next(db);
            next.setSql(QStringLiteral("SELECT QUARN_PCP.SQ_PERMISSAO_DESBLOQUEIO.NEXTVAL ID FROM DUAL"));
            next.open();
            id = next.field(QStringLiteral("ID")).toLongLong();
        }
        engine::Query q(db);
        q.setSql(
            right.id == 0
                ? QStringLiteral("INSERT INTO QUARN_PCP.PERMISSAO_DESBLOQUEIO (ID_PERMISSAO_DESBLOQUEIO, USUARIO,"
                                 " ID_MOTIVO_BLOQUEIO, ID_SETOR_INDUSTRIA, CONCEDE)"
                                 " VALUES (:ID, :USUARIO, :ID_MOTIVO_BLOQUEIO, :ID_SETOR_INDUSTRIA, :CONCEDE)")
                : QStringLiteral("UPDATE QUARN_PCP.PERMISSAO_DESBLOQUEIO SET USUARIO = :USUARIO,"
                                 " ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO, ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA,"
                                 " CONCEDE = :CONCEDE WHERE ID_PERMISSAO_DESBLOQUEIO = :ID"));
        bindRow(q, right);
        q.setParam(QStringLiteral("CONCEDE"), right.concede ? 1 : 0);
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
    });
    return id;
}

void remove(engine::Database& db, qint64 id)
{
    engine::Query q(db);
    q.setSql(QStringLiteral("DELETE FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO WHERE ID_PERMISSAO_DESBLOQUEIO = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
}

} // namespace releaserightrows
