#pragma once

#include <QDate>

namespace engine {
class Database;
}

namespace bench {

// The slaughter lot the recall benchmarks time: among company 1's first-sequence lots of ten days
// spread over the plant, the one whose recall lists the most boxes. Its sequence is 1.
QDate widestRecallLot(engine::Database& db);

} // namespace bench
