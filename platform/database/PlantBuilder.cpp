#include "PlantBuilder.h"

#include "BulkWriter.h"
#include "PlantCheck.h"
#include "PlantGenerator.h"
#include "PlantSchema.h"
#include "PlantStats.h"
#include "SqliteServerObjects.h"

#include <DbError.h>
#include <Session.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace plantdb {

namespace {

engine::DatabaseUrl parseUrl(const QString& url)
{
    try {
        return engine::DatabaseUrl::parse(url);
    } catch (const engine::DbError& e) {
        throw BadRequest(
            QStringLiteral("unknown database URL \"%1\": use sqlite:PATH or postgresql://...").arg(url).toStdString());
    }
}

void removeSqliteFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

void PlantBuilder::validate(const PlantRequest& request)
{
    if (request.labels <= 0)
        throw BadRequest(
            QStringLiteral("the label count must be a positive number (got %1)").arg(request.labels).toStdString());
    parseUrl(request.url);
}

void PlantBuilder::create(const PlantRequest& request, const Log& log)
{
    validate(request);
    const engine::DatabaseUrl url = parseUrl(request.url);
    const bool lite = url.driver == QLatin1String("SQLITE");
    const QString path = lite ? engine::paramValue(url.params, QStringLiteral("SERVER NAME")) : QString();
    const bool newFile = lite && !QFileInfo::exists(path);

    installServerObjects();
    std::unique_ptr<engine::Connection> c;
    try {
        c = engine::openConnection(url.driver, url.params);
        if (!PlantSchema::isEmpty(*c) && !request.replace)
            throw BadRequest(QStringLiteral("the database %1 is not empty; give --replace to build the plant anew")
                                 .arg(lite ? path : QStringLiteral("given"))
                                 .toStdString());
        if (lite)
            c->runScript(QStringLiteral("PRAGMA cache_size = -262144"));
        else
            c->runScript(QStringLiteral("SET maintenance_work_mem = '256MB'"));
        QElapsedTimer clock;
        clock.start();
        c->runScript(QStringLiteral("BEGIN"));
        if (request.replace)
            PlantSchema::dropAll(*c);
        PlantSchema::createTables(*c, true);
        auto out = BulkWriter::create(*c);
        PlantGenerator generator(*out, request.seed, request.labels);
        if (log)
            generator.setProgress([&](const QString& table, qint64 rows) {
                log(QStringLiteral("%1 %2 rows (%3 s)").arg(table).arg(rows).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
            });
        generator.run();
        out.reset();
        PlantSchema::syncSequences(*c);
        PlantSchema::addDeferredForeignKeys(*c);
        PlantSchema::createTriggers(*c);
        PlantSchema::createIndexes(*c);
        if (lite)
            c->runScript(QStringLiteral("PRAGMA user_version = %1").arg(PlantSchema::kGeneration));
        c->runScript(QStringLiteral("COMMIT"));
        if (log)
            log(QStringLiteral("plant of %1 labels built in %2 s")
                    .arg(request.labels)
                    .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    } catch (...) {
        if (c && c->inTransaction()) {
            try {
                c->runScript(QStringLiteral("ROLLBACK"));
            } catch (const std::exception&) {
                // the connection is gone; the server rolled back
            }
        }
        c.reset();
        if (newFile)
            removeSqliteFiles(path);
        throw;
    }
}

namespace {

std::unique_ptr<engine::Connection> openExisting(const QString& url)
{
    const engine::DatabaseUrl parsed = parseUrl(url);
    if (parsed.driver == QLatin1String("SQLITE") &&
        !QFileInfo::exists(engine::paramValue(parsed.params, QStringLiteral("SERVER NAME"))))
        throw BadRequest(QStringLiteral("no database at %1").arg(url).toStdString());
    installServerObjects();
    return engine::openConnection(parsed.driver, parsed.params);
}

} // namespace

QString PlantBuilder::stats(const QString& url)
{
    return PlantStats::report(*openExisting(url));
}

qint64 PlantBuilder::check(const QString& url, const std::function<void(const QString&)>& report)
{
    auto c = openExisting(url);
    return PlantCheck::run(*c, [&report](const Violation& v) { report(v.line()); });
}

} // namespace plantdb
