#pragma once

#include <QString>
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
};

// Creates an empty database on the backend; PostgreSQL needs QE_TEST_PG_URL (scripts/bench sets it).
// Returns false with a note on stderr when the backend is not available.
bool createTarget(const QString& backend, Target* out);
void dropTarget(const Target& target);

double seconds(const std::function<void()>& work);
// Best of `runs` timings, alternating a and b so that both see the same machine state.
void bestOf(int runs, const std::function<void()>& a, double* bestA, const std::function<void()>& b, double* bestB);
long residentKb();

// On each backend in turn, a generated plant of `labels` labels (seed 7) reached through the alias
// "Data_Base", handed to `run` and dropped afterwards; a backend not available is skipped.
void onGeneratedPlants(qint64 labels, const std::function<void(const char* backend, engine::Database& db)>& run);

// The engine alone on what a window ran: the same text and parameter values, every field of
// every row read. Returns the rows read.
qint64 stepAll(const engine::Query& done);

} // namespace bench
