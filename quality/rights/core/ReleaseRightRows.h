#pragma once

#include <QString>

#include <optional>

namespace engine {
class Database;
}

// One row of the release rights (QUARN_PCP.PERMISSAO_DESBLOQUEIO) as the maintenance window edits it.
struct ReleaseRight
{
    qint64 id = 0;                          // 0: not stored yet
    QString usuario;                        // a database user or role
    std::optional<qint64> idMotivoBloqueio; // none: a row that only grants
    std::optional<qint64> idSetorIndustria; // none: blocks of every sector
    bool concede = false;
};

// The statements of the maintenance window. The database refuses every write of a user who may not
// grant; the window asks before it opens.
namespace releaserightrows {

// Every row with its reason's and sector's codes and descriptions, by user, reason and sector code:
// ID_PERMISSAO_DESBLOQUEIO, USUARIO, ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO_MOTIVO,
// ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO_SETOR, CONCEDE, CONCEDE_TEXTO ("Sim" / "Não").
QString listSql();

// Whether another row says the same (user without case, reason, sector); grants aside.
bool duplicates(engine::Database& db, const ReleaseRight& right);
// Inserts a new row (its id from the sequence) or updates the stored one; returns its id.
qint64 save(engine::Database& db, const ReleaseRight& right);
void remove(engine::Database& db, qint64 id);

} // namespace releaserightrows
