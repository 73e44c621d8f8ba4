#pragma once

#include <Connection.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace plantdb {

// Creates the plant's tables, views, server objects and indexes on a connection
// of either backend. The table and view texts are written once (sql/*.sql) and
// rendered per backend; the server objects have one script per backend.
class PlantSchema
{
public:
    // The schema's generation, raised whenever a plant table, view or server object changes; an
    // SQLite plant carries it as its user_version, so a stale demo plant can be told apart.
    static constexpr int kGeneration = 6;

    // Tables, views, sequences, server objects, the message rules and the release-rights
    // triggers; no search indexes. For a bulk load, PostgreSQL's foreign keys can wait for
    // addDeferredForeignKeys (checked once over the loaded tables instead of row by row), and
    // the triggers, on both backends, for createTriggers.
    // Told how many statements a long step has (done 0) before the first, then after each.
    using Step = std::function<void(qint64 done, qint64 total)>;

    static void createTables(engine::Connection& c, bool bulkLoad = false);
    static void addDeferredForeignKeys(engine::Connection& c, const Step& step = {});
    // `without` names trigger scripts to leave out (as triggerScripts() names them), for measuring
    // what a rule set costs against the same plant without it.
    static void createTriggers(engine::Connection& c, const QStringList& without = {});
    // The trigger scripts in the order they are created, each one file per backend
    // (sql/postgres_NAME.sql, sql/sqlite_NAME.sql).
    static const QStringList& triggerScripts();
    // The search indexes: separate so a bulk load can run before them.
    static void createIndexes(engine::Connection& c, const Step& step = {});
    // Statistics for the planner, once the tables are loaded and indexed.
    static void analyze(engine::Connection& c);
    static void create(engine::Connection& c)
    {
        createTables(c);
        createIndexes(c);
        analyze(c);
    }

    // Moves every sequence past the greatest key its table holds (after a bulk load).
    static void syncSequences(engine::Connection& c);

    // True when the database holds no table of its own (the engine's bookkeeping aside).
    static bool isEmpty(engine::Connection& c);
    // Drops everything the database holds, so a plant can be built again.
    static void dropAll(engine::Connection& c);

    // Every plant table as SCHEMA.NAME, in creation order (parents before children).
    static const QStringList& tableNames();

    // A common script in the backend's dialect.
    static QString render(engine::Backend backend, const QString& script);
    static QString script(const QString& name); // the text of sql/<name>
    // ALTER TABLE statements adding the column references of tables.sql (PostgreSQL).
    static QStringList foreignKeys();
};

} // namespace plantdb
