#pragma once

#include <QString>
#include <QVariant>
#include <QStringList>

#include <chrono>
#include <functional>

namespace engine {
class Database;
class Query;
}

// Shared pieces of the benchmarks: a scratch database per backend, a clock, memory readings.
namespace bench {

struct Target
{
    QString backend; // "sqlite" or "postgresql"
    QString driver;
    QStringList params;
    QString url;
    QString suffix; // tells apart several databases of one run
};

// Creates an empty database on the backend; PostgreSQL needs QE_TEST_PG_URL (scripts/bench sets it).
// Returns false with a note on stderr when the backend is not available. A suffix gives a further
// database beside the first.
bool createTarget(const QString& backend, Target* out, const QString& suffix = {});
void dropTarget(const Target& target);

double seconds(const std::function<void()>& work);
// Best of `runs` timings, alternating a and b so that both see the same machine state.
void bestOf(int runs, const std::function<void()>& a, double* bestA, const std::function<void()>& b, double* bestB);
long residentKb();

// An existing plant named by QE_BENCH_PLANT (sqlite:PATH or a postgresql:// URL), for the
// figures of a plant too big to generate on every run. False when the variable is not set.
bool existingPlant(Target* out);

// On each backend in turn, a generated plant of `labels` labels (seed 7) reached through the alias
// "Data_Base", handed to `run` and dropped afterwards; a backend not available is skipped. With
// QE_BENCH_PLANT set, only that plant, on its backend, kept as it is.
void onGeneratedPlants(qint64 labels, const std::function<void(const char* backend, engine::Database& db)>& run);

// The first column of the first row of a statement, null without rows; a statement without rows.
QVariant scalar(engine::Database& db, const QString& sql);
void exec(engine::Database& db, const QString& sql);

// The codes a release dialog is given on a generated plant: its first active sector and release
// reason, with their ids, and the id of its first active block reason.
struct ReleaseCodes
{
    qint64 sector = 0, sectorId = 0, reason = 0, reasonId = 0, blockReasonId = 0;
};
ReleaseCodes releaseCodes(engine::Database& db);

// The warehouse of company 1 holding the most labels: the workbench's widest search.
qint64 busiestWarehouse(engine::Database& db);

// The engine alone on what a window ran: the same text and parameter values, every field of
// every row read. Returns the rows read.
qint64 stepAll(const engine::Query& done);

} // namespace bench
