#include "RecallOrigin.h"

#include <Database.h>
#include <Query.h>

namespace recallorigin {

std::optional<originhold::Origin> resolve(engine::Database& db, const recallsql::Request& r)
{
    engine::Query q(db);
    originhold::Origin origin;
    switch (r.source) {
    case recallsql::Source::SlaughterLot:
        if (!r.dataAbate.isValid())
            return std::nullopt;
        origin.kind = originhold::Kind::SlaughterLot;
        q.setSql(recallsql::lotKeyQuery());
        recallsql::bindRecall(q, r);
        break;
    case recallsql::Source::Reception:
        origin.kind = originhold::Kind::Reception;
        q.setSql(QStringLiteral("SELECT MIN(ID_RECEPCAO_PRODUTO) FROM QUARN_VEN.RECEPCAO_PRODUTO"
                                " WHERE ID_RECEPCAO_PRODUTO = :ID"));
        q.setParam(QStringLiteral("ID"), r.recepcao);
        break;
    case recallsql::Source::ProductionOrder:
        origin.kind = originhold::Kind::ProductionOrder;
        q.setSql(QStringLiteral("SELECT MIN(ID_TABELA_PCP) FROM QUARN_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :ID"));
        q.setParam(QStringLiteral("ID"), r.tabelaPcp);
        break;
    }
    q.open();
    if (q.eof() || q.value(0).isNull())
        return std::nullopt;
    origin.key = q.value(0).toLongLong();
    return origin;
}

} // namespace recallorigin
