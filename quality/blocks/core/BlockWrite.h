#pragma once

#include "BlockOperation.h"
#include "OriginHold.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace engine {
class Database;
}

// What one confirmation of the block dialog writes.
struct BlockWriteRequest
{
    BlockOperation operation = BlockOperation::Block;
    qint64 codigoEmpresa = 0;
    qint64 idSetorIndustria = 0;
    qint64 idMotivoBloqueio = 0;
    QString numeroDocumento;
    QString observacaoParecer;
    BlockTarget target = BlockTarget::Labels; // what a release acts on; a block acts on labels
    // A block that also holds this origin under its record, for the record's company.
    std::optional<originhold::Origin> origin;
};

// The set-based write of a block, an unblock of labels or a release of block records:
// one update of all flags, one insert of the record (block) or one update of the
// records (release), one insert of all history rows, stamped with one reading of the
// server clock and the database user. All-or-nothing on the given connection: its own
// transaction, or a savepoint inside the caller's.
class BlockWrite
{
public:
    // Returns the labels whose flag it changed (for a release of records, the labels released).
    // A block that finds none of its labels still unblocked writes nothing, not even the record,
    // unless it holds an origin: the record then holds the origin, with what labels it found.
    static qint64 run(engine::Database& db, const BlockWriteRequest& request);

    // The statements of an operation, in the order they run. The one that reads the
    // clock, the user and the new record id is the second; later ones bind AGORA,
    // USUARIO and ID_BLOQUEIO_LOTE_ENTRADA from it. A block holding an origin ends with its hold.
    static QStringList statements(const BlockWriteRequest& request);
    static int stampStatement() { return 1; }
};
