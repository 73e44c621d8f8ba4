/*
 * Sets up a scratch database with the plant's server objects and tables. exec and scalar forward
 * to the shared testdb steps.
 */
#include "PlantScratch.h"

#include <DbSteps.h>

#include <PlantSchema.h>
#include <SqliteServerObjects.h>

namespace {

// Called in the member initialiser, so the server objects are installed before scratch_ is built.
std::string prepared(const std::string& backend)
{
    plantdb::installServerObjects(); // before any SQLite connection opens
    return backend;
}

} // namespace

PlantScratch::PlantScratch(const std::string& backend) : scratch_(prepared(backend))
{
    // An unavailable backend gets no tables. Callers check available() first.
    if (!scratch_.available())
        return;
    auto connection = scratch_.connect();
    plantdb::PlantSchema::createTables(*connection);
}

qint64 PlantScratch::exec(engine::Database& db, const QString& sql, Values values)
{
    return testdb::exec(db, sql, values);
}

QVariant PlantScratch::scalar(engine::Database& db, const QString& sql, Values values)
{
    return testdb::scalar(db, sql, values);
}
