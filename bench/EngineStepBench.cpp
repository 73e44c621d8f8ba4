// Opening and stepping a 1,000,000-row, six-column result through the engine,
// against the backend's own C API loop over the same final SQL text.
#include "BenchSupport.h"

#include <Database.h>
#include <PgConnection.h>
#include <Query.h>
#include <SqliteConnection.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cstdio>

using namespace engine;

namespace {

// Must equal the bound used by both fills in populate; each loop reports any other count on
// stderr.
constexpr int rowCount = 1000000;
constexpr int rounds = 7;

// ORDER BY ID gives every pass the same row order. The raw loops run the engine's final SQL taken
// from a probe, not this text.
const char* const selectSql = "SELECT ID, CODIGO, PESO, DATA_PRODUCAO, QUANTIDADE, DESCRICAO FROM caixa ORDER BY ID";

// PostgreSQL fills the table with generate_series, then runs VACUUM ANALYZE so statistics are
// current before timing. SQLite uses a recursive CTE inside one explicit transaction and stores
// the weight as real. Every seventh row has a null quantity, so each loop meets nulls.
void populate(Database& db)
{
    Connection& c = db.connection();
    if (c.backend() == Backend::Postgres) {
        c.runScript(QStringLiteral(
            "CREATE TABLE caixa (id integer primary key, codigo varchar(20), peso numeric(12,3),"
            " data_producao timestamp(0), quantidade integer, descricao varchar(60));"
            "INSERT INTO caixa SELECT g, 'CX' || lpad(g::text, 10, '0'), (g % 40000) / 1000.0 + 5,"
            " timestamp '2026-01-01' + (g % 86400) * interval '1 minute', CASE WHEN g % 7 = 0 THEN NULL ELSE g % 50 END,"
            " 'Caixa de corte ' || (g % 977) || ' resfriado' FROM generate_series(1, 1000000) g;"));
        c.runScript(QStringLiteral("VACUUM ANALYZE caixa"));
    } else {
        c.runScript(QStringLiteral(
            "CREATE TABLE caixa (id integer primary key, codigo varchar(20), peso real, data_producao timestamp,"
            " quantidade integer, descricao varchar(60));"
            "BEGIN;"
            "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 1000000)"
            " INSERT INTO caixa SELECT n, 'CX' || substr('0000000000' || n, -10, 10), (n % 40000) / 1000.0 + 5,"
            " datetime('2026-01-01', '+' || (n % 86400) || ' minutes'), CASE WHEN n % 7 = 0 THEN NULL ELSE n % 50 END,"
            " 'Caixa de corte ' || (n % 977) || ' resfriado' FROM g;"
            "COMMIT;"));
    }
}

// What a reader does with each value: keeps a checksum so nothing is optimised away.
struct Sink
{
    double sum = 0;
    void add(double v) { sum += v; }
};

// The highest resident size sampled while the engine steps; runBackend resets it to the starting
// size.
long peakDuring = 0;

void engineLoop(Database& db, Sink& sink)
{
    Query q(db);
    q.setSql(QString::fromLatin1(selectSql));
    q.open();
    Cursor* c = q.cursor();
    long rows = 0;
    for (; !q.eof(); q.next(), ++rows) {
        // Six is the column count of selectSql, and each value is read by its reported type, as
        // the raw loops do.
        for (int col = 0; col < 6; ++col) {
            switch (c->type(col)) {
            case FieldType::Null:
                break;
            case FieldType::Integer:
                sink.add(double(c->toInt64(col)));
                break;
            case FieldType::Real:
                sink.add(c->toDouble(col));
                break;
            case FieldType::Text:
                sink.add(double(c->utf8(col).size()));
                break;
            case FieldType::DateTime:
                sink.add(double(c->toWallMsecs(col) % 1000));
                break;
            }
        }
        // The mask samples memory every 262,144 rows (rows 0, 262144, 524288, 786432), so the
        // check costs little.
        if ((rows & 0x3ffff) == 0)
            peakDuring = std::max(peakDuring, bench::residentKb());
    }
    if (rows != rowCount)
        fprintf(stderr, "engine read %ld rows\n", rows);
}

void sqliteLoop(sqlite3* db, const QString& finalSql, Sink& sink)
{
    sqlite3_stmt* st = nullptr;
    // Length -1 reads the text up to its terminating nul.
    sqlite3_prepare_v2(db, finalSql.toUtf8().constData(), -1, &st, nullptr);
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int col = 0; col < 6; ++col) {
            switch (sqlite3_column_type(st, col)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                sink.add(double(sqlite3_column_int64(st, col)));
                break;
            case SQLITE_FLOAT:
                sink.add(sqlite3_column_double(st, col));
                break;
            default: // text, read as the reader would: pointer and length
                sink.add(double(sqlite3_column_bytes(st, col)) + (sqlite3_column_text(st, col)[0] & 1));
                break;
            }
        }
    }
    sqlite3_finalize(st);
    if (rows != rowCount)
        fprintf(stderr, "sqlite read %ld rows\n", rows);
}

void pgLoop(PGconn* conn, const QString& finalSql, Sink& sink)
{
    // Single-row mode must be set right after the send and before any PQgetResult. libpq then
    // hands over rows one at a time instead of buffering the whole result.
    PQsendQueryParams(conn, finalSql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQsetSingleRowMode(conn);
    long rows = 0;
    // Each row arrives as PGRES_SINGLE_TUPLE. The final zero-row result is cleared without being
    // counted, and a null result ends the loop.
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            ++rows;
            for (int col = 0; col < 6; ++col) {
                if (PQgetisnull(r, 0, col))
                    continue;
                const char* v = PQgetvalue(r, 0, col);
                switch (PQftype(r, col)) {
                case 23: // int4
                    sink.add(double(strtoll(v, nullptr, 10)));
                    break;
                case 1700: // numeric
                    sink.add(strtod(v, nullptr));
                    break;
                default: // text and timestamp, read as text
                    sink.add(double(PQgetlength(r, 0, col)) + (v[0] & 1));
                    break;
                }
            }
        }
        PQclear(r);
    }
    if (rows != rowCount)
        fprintf(stderr, "libpq read %ld rows\n", rows);
}

double runBackend(const QString& backend)
{
    bench::Target target;
    if (!bench::createTarget(backend, &target))
        return -1;
    // The alias carries the backend name, so each backend's databases get their own aliases.
    Database db(QStringLiteral("Bench_") + backend);
    db.setDriverName(target.driver);
    db.setParams(target.params);
    populate(db);

    // The probe opens the statement once only to obtain the final SQL the engine sends, then
    // closes it.
    Query probe(db);
    probe.setSql(QString::fromLatin1(selectSql));
    probe.open();
    const QString finalSql = probe.finalSql();
    probe.close();

    // The raw loop gets its own connection, as the engine's is busy with its own state.
    Database raw(QStringLiteral("BenchRaw_") + backend);
    raw.setDriverName(target.driver);
    raw.setParams(target.params);
    Connection& rawConn = raw.connection();

    Sink a, b;
    // Taken after populate, so it includes whatever loading the table left resident.
    const long before = bench::residentKb();
    peakDuring = before;
    const auto engineRun = [&] { engineLoop(db, a); };
    const auto rawRun = [&] {
        if (backend == QLatin1String("sqlite"))
            sqliteLoop(static_cast<SqliteConnection&>(rawConn).native(), finalSql, b);
        else
            pgLoop(static_cast<PgConnection&>(rawConn).native(), finalSql, b);
    };
    // The first pass of each reads a cold table (page cache, the server's buffers): not timed.
    engineRun();
    rawRun();
    // On a shared machine a run can only get slower than the work needs: the best of several
    // counts. Who goes first alternates, so neither side always finds the other's warm caches.
    double engineSecs = 1e300, rawSecs = 1e300;
    // With 7 rounds, the engine goes first in rounds 0, 2, 4 and 6, and the raw loop in rounds 1,
    // 3 and 5.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            engineSecs = std::min(engineSecs, bench::seconds(engineRun));
            rawSecs = std::min(rawSecs, bench::seconds(rawRun));
        } else {
            rawSecs = std::min(rawSecs, bench::seconds(rawRun));
            engineSecs = std::min(engineSecs, bench::seconds(engineRun));
        }
    }
    // A ratio above 1 means the engine was slower than the native loop.
    const double ratio = engineSecs / rawSecs;
    printf("%-10s engine %.3f s, %s loop %.3f s, ratio %.2f; resident before %ld kB, peak while stepping %ld kB\n",
           backend.toLatin1().constData(), engineSecs, backend == QLatin1String("sqlite") ? "sqlite3" : "libpq",
           rawSecs, ratio, before, peakDuring);
    // Both connections close before dropTarget, so the drop finds the database unused.
    raw.close();
    db.close();
    bench::dropTarget(target);
    return ratio;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    printf("engine-step: %d rows x 6 columns, best of %d after a warm-up\n", rowCount, rounds);
    double worst = 0;
    for (const char* backend : {"sqlite", "postgresql"}) {
        const double r = runBackend(QString::fromLatin1(backend));
        // A backend that cannot be created ends the program with status 1, before the ratio line.
        if (r < 0)
            return 1;
        worst = std::max(worst, r);
    }
    printf("engine-step ratio: %.2f\n", worst);
    return 0;
}
