#pragma once

#include "RecallSql.h"

#include <OriginHold.h>

#include <optional>

namespace engine {
class Database;
}

// The origin a recall searched, as a block record can hold it.
namespace recallorigin {

// The searched origin's id: the company's slaughter lot of that day and sequence (named as the
// recall names it), or the reception or production order of that number. Empty when there is none.
std::optional<originhold::Origin> resolve(engine::Database& db, const recallsql::Request& request);

} // namespace recallorigin
