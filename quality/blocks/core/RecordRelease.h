#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace engine {
class Database;
}

// What the release of one block record from its detail writes.
struct RecordReleaseRequest
{
    qint64 idBloqueioLoteEntrada = 0;
    // The release sector and reason; empty for a code that resolved to nothing, which the
    // database then refuses.
    std::optional<qint64> idSetorIndustria;
    std::optional<qint64> idMotivoBloqueio;
    QString numeroDocumento; // the record's own number, written back with the release
    QString parecerDesbloqueio;
};

struct RecordReleaseResult
{
    bool recordClosed = false; // false: the record was no longer open and nothing was written
    qint64 labelsReleased = 0;
};

// Releases one open block record: one update of the record (only while it is open, stamped with
// the server clock and the database user), then, only when that closed it, one reading of that
// stamp, one update of the flags of its labels still blocked under it and one insert of their
// release history rows. All-or-nothing on the given connection: its own transaction, or a
// savepoint inside the caller's. Writing the record first takes the write lock at the first
// statement: a second session releasing the same record waits for it and then finds it closed.
class RecordRelease
{
public:
    static RecordReleaseResult run(engine::Database& db, const RecordReleaseRequest& request);

    // The statements in the order they run: the record update, the reading of its stamp (AGORA,
    // USUARIO) that the later ones bind, the flags update, the history insert.
    static QStringList statements();
    static constexpr int recordStatement = 0;
    static constexpr int stampStatement = 1;

    // Runs release statements laid out like statements(): the record update first (nothing more
    // runs when it changed no row), then the stamp reading, then the writes that bind it; the
    // last one's rows are the labels released. All-or-nothing as run().
    static RecordReleaseResult runStatements(engine::Database& db, const QStringList& sql,
                                             const RecordReleaseRequest& request);
};
