#include "PlantScratch.h"

#include <PlantSchema.h>
#include <SqliteServerObjects.h>

namespace {

std::string prepared(const std::string& backend)
{
    plantdb::installServerObjects(); // before any SQLite connection opens
    return backend;
}

void bind(engine::Query& q, PlantScratch::Values values)
{
    for (const auto& [name, value] : values)
        q.setParam(QString::fromLatin1(name), value);
}

} // namespace

PlantScratch::PlantScratch(const std::string& backend) : scratch_(prepared(backend))
{
    if (!scratch_.available())
        return;
    auto connection = scratch_.connect();
    plantdb::PlantSchema::createTables(*connection);
}

qint64 PlantScratch::exec(engine::Database& db, const QString& sql, Values values)
{
    engine::Query q(db);
    q.setSql(sql);
    bind(q, values);
    return q.execute();
}

QVariant PlantScratch::scalar(engine::Database& db, const QString& sql, Values values)
{
    engine::Query q(db);
    q.setSql(sql);
    bind(q, values);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}
