#pragma once

#include "PlantCheck.h"

namespace plantdb {

// The rule "history-chain": every label's block history, walked in its chain order (date, then id),
// each row's seal recomputed from its columns and the seal of the row before it (HistoryDigest). A row
// edited, removed or moved behind the database's triggers leaves a seal that no longer fits. One pass
// over the history in that order, not one query per label.
class HistoryChainCheck
{
public:
    static PlantCheck::Rule rule();
    // Reports each violation (subject "history row N", the label's id and number in the detail) and
    // returns their number. Runs inside the caller's transaction.
    static qint64 run(engine::Connection& c, const PlantCheck::Report& report);
};

} // namespace plantdb
