#include "PlantSchema.h"

#include <Dialect.h>
#include <Query.h>

#include <QFile>
#include <QRegularExpression>

#include <memory>

using engine::Backend;

namespace plantdb {

QString PlantSchema::script(const QString& name)
{
    QFile f(QStringLiteral(":/plantdb/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("plant schema script %s is missing from the library", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

QString PlantSchema::render(Backend backend, const QString& text)
{
    QString sql = engine::Dialect(backend).render(engine::SqlText(text)).sql;
    if (backend == Backend::Sqlite) {
        // SQLite reads REAL columns as floating point and DATE/TIME ones as date-times;
        // an INTEGER PRIMARY KEY is the row id itself, with no second index.
        static const QRegularExpression numeric(QStringLiteral("\\bnumeric\\(\\d+,\\s*\\d+\\)"));
        static const QRegularExpression stamp(QStringLiteral("\\btimestamp\\(0\\)"));
        static const QRegularExpression rowid(QStringLiteral("\\bbigint PRIMARY KEY"));
        sql.replace(numeric, QStringLiteral("REAL"));
        sql.replace(stamp, QStringLiteral("TIMESTAMP"));
        sql.replace(rowid, QStringLiteral("INTEGER PRIMARY KEY"));
    }
    return sql;
}

namespace {

const QRegularExpression& referenceClause()
{
    static const QRegularExpression re(QStringLiteral(" REFERENCES (\\w+\\.\\w+) \\((\\w+)\\)"));
    return re;
}

} // namespace

namespace {

// One statement at a time, so a long step can tell how far it is.
void runEach(engine::Connection& c, const QStringList& statements, const PlantSchema::Step& step)
{
    if (step)
        step(0, statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        c.runScript(statements[i]);
        if (step)
            step(i + 1, statements.size());
    }
}

} // namespace

void PlantSchema::addDeferredForeignKeys(engine::Connection& c, const Step& step)
{
    if (c.backend() == Backend::Postgres)
        runEach(c, foreignKeys(), step);
}

QStringList PlantSchema::foreignKeys()
{
    QStringList out;
    QString table;
    static const QRegularExpression create(QStringLiteral("^CREATE TABLE (\\w+\\.\\w+)"));
    static const QRegularExpression column(QStringLiteral("^\\s+(\\w+) "));
    for (const QString& line : script(QStringLiteral("tables.sql")).split(u'\n')) {
        if (const auto m = create.match(line); m.hasMatch())
            table = m.captured(1);
        const auto ref = referenceClause().match(line);
        const auto col = column.match(line);
        if (ref.hasMatch() && col.hasMatch())
            out << QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (%2) REFERENCES %3 (%4)")
                       .arg(table.toLower(), col.captured(1), ref.captured(1).toLower(), ref.captured(2));
    }
    return out;
}

void PlantSchema::createTriggers(engine::Connection& c, const QStringList& without)
{
    const QString prefix = c.backend() == Backend::Postgres ? QStringLiteral("postgres_") : QStringLiteral("sqlite_");
    for (const QString& rules : triggerScripts())
        if (!without.contains(rules))
            c.runScript(script(prefix + rules + QStringLiteral(".sql")));
}

const QStringList& PlantSchema::triggerScripts()
{
    // Release rights, then the history's seal (every later rule writes history through it), then the
    // holds that block boxes as they come into being, then the gate that keeps blocked boxes in.
    static const QStringList scripts = {QStringLiteral("triggers"), QStringLiteral("history_seal"),
                                        QStringLiteral("origin_holds"), QStringLiteral("shipping_gate")};
    return scripts;
}

void PlantSchema::createTables(engine::Connection& c, bool bulkLoad)
{
    const Backend b = c.backend();
    const bool deferForeignKeys = bulkLoad && b == Backend::Postgres;
    // On SQLite the server functions come with the connection (installServerObjects before opening it).
    if (b == Backend::Postgres)
        c.runScript(script(QStringLiteral("postgres_prelude.sql")));
    QString tables = script(QStringLiteral("tables.sql"));
    if (deferForeignKeys) {
        tables.remove(referenceClause());
    }
    c.runScript(render(b, tables));
    if (b == Backend::Postgres)
        c.runScript(script(QStringLiteral("postgres_storage.sql")));
    c.runScript(render(b, script(QStringLiteral("views.sql"))));
    if (b == Backend::Postgres)
        c.runScript(script(QStringLiteral("postgres_objects.sql")));
    else
        c.runScript(script(QStringLiteral("sqlite_objects.sql")));
    c.runScript(render(b, script(QStringLiteral("rules.sql"))));
    if (b == Backend::Postgres)
        c.runScript(script(QStringLiteral("postgres_grants.sql")));
    if (!bulkLoad)
        createTriggers(c);
}

void PlantSchema::createIndexes(engine::Connection& c, const Step& step)
{
    // The script holds CREATE INDEX statements and comments, and no quoted text: without its
    // comments, a semicolon ends a statement.
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    QStringList statements = render(c.backend(), script(QStringLiteral("indexes.sql"))).remove(comment).split(u';');
    statements.removeIf([](const QString& s) { return s.trimmed().isEmpty(); });
    runEach(c, statements, step);
}

void PlantSchema::analyze(engine::Connection& c)
{
    c.runScript(QStringLiteral("ANALYZE"));
}

void PlantSchema::syncSequences(engine::Connection& c)
{
    struct Sequence
    {
        const char *schema, *name, *table, *key;
    };
    static const Sequence sequences[] = {
        {"QUARN_PCP", "SQ_BLOQUEIO_LOTE_ENTRADA", "BLOQUEIO_LOTE_ENTRADA", "ID_BLOQUEIO_LOTE_ENTRADA"},
        {"QUARN_PCP", "SQ_HIST_BLOQUEIO_LOTE_ENTRADA", "HIST_BLOQUEIO_LOTE_ENTRADA", "ID_HIST_BLOQUEIO_LOTE_ENTRADA"},
        {"QUARN_FIS", "SQ_INCONSISTENCIA_CONTABILIZACAO", "INCONSISTENCIA_PENDENTE", "ID_INCONSISTENCIA"},
        {"QUARN_PCP", "SQ_PERMISSAO_DESBLOQUEIO", "PERMISSAO_DESBLOQUEIO", "ID_PERMISSAO_DESBLOQUEIO"},
        {"QUARN_PCP", "SQ_BLOQUEIO_ORIGEM", "BLOQUEIO_ORIGEM", "ID_BLOQUEIO_ORIGEM"},
        {"QUARN_PCP", "SQ_SIMULACAO_RECOLHIMENTO", "SIMULACAO_RECOLHIMENTO", "ID_SIMULACAO_RECOLHIMENTO"},
    };
    const Backend b = c.backend();
    for (const Sequence& s : sequences) {
        const QString seq = engine::Dialect::objectName(b, QLatin1String(s.schema), QLatin1String(s.name));
        const QString max = QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                .arg(QLatin1String(s.key),
                                     engine::Dialect::objectName(b, QLatin1String(s.schema), QLatin1String(s.table)));
        if (b == Backend::Postgres)
            c.runScript(QStringLiteral("SELECT setval('%1', (%2) + 1, false)").arg(seq, max));
        else
            c.runScript(QStringLiteral("UPDATE qe_sequence SET value = (%2) WHERE name = '%1'").arg(seq, max));
    }
}

const QStringList& PlantSchema::tableNames()
{
    static const QStringList names = [] {
        QStringList list;
        static const QRegularExpression re(QStringLiteral("CREATE TABLE (\\w+\\.\\w+)"));
        auto it = re.globalMatch(script(QStringLiteral("tables.sql")));
        while (it.hasNext())
            list << it.next().captured(1);
        return list;
    }();
    return names;
}

namespace {

qint64 scalar(engine::Connection& c, const QString& sql)
{
    auto cur = c.run(sql, {});
    return cur->fetch() ? cur->toInt64(0) : 0;
}

QStringList column(engine::Connection& c, const QString& sql)
{
    QStringList out;
    auto cur = c.run(sql, {});
    while (cur->fetch())
        out << QString::fromUtf8(cur->utf8(0));
    return out;
}

const char* const kPgUserSchemas = "nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')"
                                   " AND nspname NOT LIKE 'pg_temp%' AND nspname NOT LIKE 'pg_toast_temp%'";

} // namespace

bool PlantSchema::isEmpty(engine::Connection& c)
{
    if (c.backend() == Backend::Sqlite)
        return scalar(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name <> 'qe_sequence'"
                                        " AND name NOT LIKE 'sqlite_%'")) == 0;
    return scalar(c, QStringLiteral("SELECT COUNT(*) FROM pg_class r JOIN pg_namespace n ON n.oid = r.relnamespace"
                                    " WHERE r.relkind IN ('r', 'v', 'S', 'p', 'm', 'f') AND ") +
                         QLatin1String(kPgUserSchemas)) == 0 &&
           scalar(c, QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname <> 'public' AND ") +
                         QLatin1String(kPgUserSchemas)) == 0;
}

void PlantSchema::dropAll(engine::Connection& c)
{
    if (c.backend() == Backend::Postgres) {
        // Each cascade's notice lists what went with it: nothing to tell, as everything goes, and
        // on qc-plant's stderr it would break into the progress line.
        const QString messages = column(c, QStringLiteral("SHOW client_min_messages")).value(0);
        c.runScript(QStringLiteral("SET client_min_messages = warning"));
        const QStringList schemas =
            column(c, QStringLiteral("SELECT quote_ident(nspname) FROM pg_namespace WHERE nspname <> 'public' AND ") +
                          QLatin1String(kPgUserSchemas));
        for (const QString& s : schemas)
            c.runScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(s));
        const QStringList objects =
            column(c, QStringLiteral(
                          "SELECT CASE r.relkind WHEN 'v' THEN 'VIEW ' WHEN 'S' THEN 'SEQUENCE ' ELSE 'TABLE ' END"
                          " || 'public.' || quote_ident(r.relname) FROM pg_class r JOIN pg_namespace n"
                          " ON n.oid = r.relnamespace WHERE n.nspname = 'public' AND r.relkind IN ('r', 'v', 'S')"));
        for (const QString& o : objects)
            c.runScript(QStringLiteral("DROP %1 CASCADE").arg(o));
        c.runScript(QStringLiteral("SET client_min_messages = %1").arg(messages));
        return;
    }
    const QStringList views = column(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    for (const QString& v : views)
        c.runScript(QStringLiteral("DROP VIEW \"%1\"").arg(v));
    // Children before parents, so the foreign keys never object.
    c.runScript(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    const QStringList tables = column(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                                        " AND name <> 'qe_sequence' AND name NOT LIKE 'sqlite_%'"
                                                        " ORDER BY rowid DESC"));
    for (const QString& t : tables)
        c.runScript(QStringLiteral("DROP TABLE \"%1\"").arg(t));
    c.runScript(QStringLiteral("DELETE FROM qe_sequence"));
}

} // namespace plantdb
