#include "PlantBuilder.h"

#include "BulkWriter.h"
#include "PlantCheck.h"
#include "PlantGenerator.h"
#include "PlantSchema.h"
#include "PlantStamp.h"
#include "PlantStats.h"
#include "ProgressReporter.h"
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

// The build's phases, in order.
enum Phase {
    Schema,
    Reference,
    Documents,
    Labels,
    History,
    Sequences,
    ForeignKeys,
    Triggers,
    Indexes,
    Analyze,
    Commit
};

// Each phase's weight is its share of the time a build of a million labels takes on the backend.
// SQLite has no foreign key phase (it checks them row by row as it loads) and a long commit (the
// pages its large cache held back go out then).
struct PhaseWeight
{
    const char* name;
    int sqlite, postgres;
    const char* unit = "";
};
constexpr PhaseWeight kPhases[] = {
    {"schema", 1, 1},
    {"reference data", 1, 1},
    {"documents", 1, 1},
    {"labels", 24, 20},
    {"history", 9, 11, "tables"},
    {"sequences", 1, 1},
    {"foreign keys", 0, 20},
    {"triggers", 1, 1},
    {"indexes", 52, 44},
    {"analyze", 2, 2},
    {"commit", 10, 1},
};
static_assert(std::size(kPhases) == Commit + 1);

QList<ProgressReporter::Phase> phases(bool lite)
{
    QList<ProgressReporter::Phase> list;
    for (const PhaseWeight& p : kPhases)
        list.append({QString::fromLatin1(p.name), lite ? p.sqlite : p.postgres, QString::fromLatin1(p.unit)});
    return list;
}

} // namespace

void PlantBuilder::validate(const PlantRequest& request)
{
    if (request.labels <= 0)
        throw BadRequest(
            QStringLiteral("the label count must be a positive number (got %1)").arg(request.labels).toStdString());
    if (!request.until.isValid())
        throw BadRequest("the plant's last day must be a valid date");
    parseUrl(request.url);
}

double PlantBuilder::create(const PlantRequest& request, ProgressReporter* progress)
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
        const auto begin = [progress](Phase phase) {
            if (progress)
                progress->begin(phase);
        };
        // A counted phase begins when it is told its total (done 0), then goes on with each step.
        const auto counted = [progress](Phase phase) {
            return [progress, phase](qint64 done, qint64 total) {
                if (!progress)
                    return;
                if (done == 0)
                    progress->begin(phase, total);
                else
                    progress->advance(done);
            };
        };
        if (progress)
            progress->start(phases(lite));
        begin(Schema);
        c->runScript(QStringLiteral("BEGIN"));
        if (request.replace)
            PlantSchema::dropAll(*c);
        PlantSchema::createTables(*c, true);
        auto out = BulkWriter::create(*c);
        PlantGenerator generator(*out, request.seed, request.labels, request.until);
        generator.setProgress([&](PlantGenerator::Stage stage, qint64 done, qint64 total) {
            static constexpr Phase kPhaseOf[] = {Reference, Documents, Labels, History};
            counted(kPhaseOf[int(stage)])(done, total);
        });
        generator.run();
        out.reset();
        begin(Sequences);
        PlantSchema::syncSequences(*c);
        PlantSchema::addDeferredForeignKeys(*c, counted(ForeignKeys));
        begin(Triggers);
        PlantSchema::createTriggers(*c);
        PlantSchema::createIndexes(*c, counted(Indexes));
        begin(Analyze);
        PlantSchema::analyze(*c);
        begin(Commit);
        if (lite)
            PlantStamp::write(*c, request.until);
        c->runScript(QStringLiteral("COMMIT"));
        if (progress)
            progress->finish();
        return clock.elapsed() / 1000.0;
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
