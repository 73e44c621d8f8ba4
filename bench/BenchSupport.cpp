/*
 * Provides the shared plumbing of the benchmarks: scratch databases created and dropped per
 * backend, wall-clock timing, resident-memory readings and small query helpers. createTarget and
 * dropTarget must be paired with the same suffix in the same process, because both rebuild the
 * SQLite path or PostgreSQL database name from the process id and that suffix instead of storing
 * it. onGeneratedPlants ties these together. It picks or creates a target, fills it with a
 * generated plant and opens it under the alias Data_Base for the callback. It then drops the
 * target, unless it came from QE_BENCH_PLANT. stepAll replays a finished query through a fresh
 * engine Query so the engine can be timed alone.
 */
#include "BenchSupport.h"

#include <Database.h>
#include <PgConnection.h>
#include <PlantBuilder.h>
#include <Query.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <unistd.h>

namespace bench {

namespace {

QString adminUrl()
{
    // An empty result here means the variable is unset; createTarget reads that as PostgreSQL
    // being unavailable.
    return qEnvironmentVariable("QE_TEST_PG_URL");
}

// Each call opens and closes its own connection to the admin URL. Only PGRES_COMMAND_OK counts as
// success, so a statement that returns rows also reports false. Failures print the server's
// message to stderr.
bool adminExec(const QString& sql)
{
    PGconn* c = PQconnectdb(adminUrl().toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            fprintf(stderr, "%s", PQresultErrorMessage(r));
        PQclear(r);
    } else {
        fprintf(stderr, "%s", PQerrorMessage(c));
    }
    // The connection is finished on every path, including a failed connect.
    PQfinish(c);
    return ok;
}

} // namespace

// For SQLite, a per-process directory under the temp path holds bench<suffix>.db, and any leftover
// file of that name is removed first; this branch always returns true. For PostgreSQL, a database
// qe_bench_<pid><suffix> is created, and the URL is the admin URL pointed at it. For example, pid
// 4242 with suffix "2" gives qe_bench_42422. On failure, out keeps only backend and suffix.
bool createTarget(const QString& backend, Target* out, const QString& suffix)
{
    out->backend = backend;
    out->suffix = suffix;
    if (backend == QLatin1String("sqlite")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/qe-bench-%1").arg(getpid());
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/bench%1.db").arg(suffix);
        QFile::remove(path);
        out->driver = QStringLiteral("SQLITE");
        out->url = QStringLiteral("sqlite:") + path;
        // The engine reaches the file through SERVER NAME, while url keeps the sqlite: prefix for
        // PlantBuilder.
        out->params = {QStringLiteral("SERVER NAME=") + path};
        return true;
    }
    if (adminUrl().isEmpty()) {
        fprintf(stderr, "PostgreSQL not available: QE_TEST_PG_URL is not set (scripts/bench sets it)\n");
        return false;
    }
    const QString name = QStringLiteral("qe_bench_%1%2").arg(getpid()).arg(suffix);
    if (!adminExec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        return false;
    out->driver = QStringLiteral("POSTGRESQL");
    out->url = engine::PgConnection::withDatabase(adminUrl(), name);
    out->params = {QStringLiteral("SERVER NAME=") + out->url};
    return true;
}

// For SQLite, removes the database file with its -wal, -shm and -journal companions. The directory
// goes only once it is empty, so files under other suffixes keep it.
void dropTarget(const Target& target)
{
    if (target.backend == QLatin1String("sqlite")) {
        QDir dir(QDir::tempPath() + QStringLiteral("/qe-bench-%1").arg(getpid()));
        for (const char* end : {"", "-wal", "-shm", "-journal"})
            QFile::remove(dir.filePath(QStringLiteral("bench%1.db%2").arg(target.suffix, QLatin1String(end))));
        if (dir.isEmpty())
            dir.removeRecursively();
        return;
    }
    // WITH (FORCE) ends sessions still connected. Errors are only printed.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS qe_bench_%1%2 WITH (FORCE)").arg(getpid()).arg(target.suffix));
}

// Uses the monotonic steady clock, so wall-clock adjustments do not skew the figure.
double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both minima start at 1e300, so the first timing always replaces them; with zero runs they stay
// at 1e300.
void bestOf(int runs, const std::function<void()>& a, double* bestA, const std::function<void()>& b, double* bestB)
{
    *bestA = *bestB = 1e300;
    for (int i = 0; i < runs; ++i) {
        *bestA = std::min(*bestA, seconds(a));
        *bestB = std::min(*bestB, seconds(b));
    }
}

// Parses the VmRSS line of /proc/self/status. For example, "VmRSS:    51234 kB" gives 51234 after
// dropping the six-character label and taking the first space-separated token. Returns 0 when the
// file cannot be opened or has no such line.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

bool existingPlant(Target* out)
{
    const QString url = qEnvironmentVariable("QE_BENCH_PLANT");
    if (url.isEmpty())
        return false;
    // Anything not starting with sqlite: is taken as PostgreSQL. For SQLite, SERVER NAME gets the
    // path without the seven-character prefix, while url keeps it; suffix stays empty.
    const bool sqlite = url.startsWith(QLatin1String("sqlite:"));
    out->backend = sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    out->driver = sqlite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
    out->url = url;
    out->params = {QStringLiteral("SERVER NAME=") + (sqlite ? url.mid(7) : url)};
    return true;
}

void onGeneratedPlants(qint64 labels, const std::function<void(const char* backend, engine::Database& db)>& run)
{
    Target existing;
    const bool reuse = existingPlant(&existing);
    // When reusing a plant, only the matching backend runs. Otherwise a backend whose createTarget
    // fails is skipped here, since createTarget has already printed why.
    for (const char* backend : {"sqlite", "postgresql"}) {
        Target target;
        if (reuse) {
            if (existing.backend != QLatin1String(backend))
                continue;
            target = existing;
        } else if (!createTarget(QString::fromLatin1(backend), &target)) {
            continue;
        } else {
            plantdb::PlantBuilder::create({target.url, labels, 7, false});
        }
        {
            engine::Database db;
            db.setDatabaseName(QStringLiteral("Data_Base"));
            db.setDriverName(target.driver);
            db.setParams(target.params);
            run(backend, db);
        }
        if (!reuse)
            dropTarget(target);
    }
}

QVariant scalar(engine::Database& db, const QString& sql)
{
    engine::Query q(db);
    q.setSql(sql);
    q.open();
    // A result without rows gives a null QVariant, which callers' toLongLong turns into 0.
    return q.eof() ? QVariant() : q.value(0);
}

void exec(engine::Database& db, const QString& sql)
{
    engine::Query q(db);
    q.setSql(sql);
    q.execute();
}

ReleaseCodes releaseCodes(engine::Database& db)
{
    ReleaseCodes c;
    c.sector = scalar(db, "SELECT MIN(CODIGO_SETOR) FROM QUARN_PCP.SETOR_INDUSTRIA WHERE ATIVO = 1").toLongLong();
    // Each id lookup formats the code found just before it into its SQL, so these queries must run
    // in this order.
    c.sectorId =
        scalar(db, QStringLiteral("SELECT ID_SETOR_INDUSTRIA FROM QUARN_PCP.SETOR_INDUSTRIA WHERE CODIGO_SETOR = %1")
                       .arg(c.sector))
            .toLongLong();
    c.reason = scalar(db, "SELECT MIN(CODIGO_MOTIVO_BLOQUEIO) FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                          " WHERE ATIVO = 1 AND TIPO = 'D'")
                   .toLongLong();
    c.reasonId = scalar(db, QStringLiteral("SELECT ID_MOTIVO_BLOQUEIO FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                                           " WHERE CODIGO_MOTIVO_BLOQUEIO = %1")
                                .arg(c.reason))
                     .toLongLong();
    c.blockReasonId = scalar(db, "SELECT MIN(ID_MOTIVO_BLOQUEIO) FROM QUARN_PCP.MOTIVO_BLOQUEIO"
                                 " WHERE ATIVO = 1 AND TIPO = 'B'")
                          .toLongLong();
    return c;
}

// Copies done's text and the value of each parameter name found in that text into a fresh Query.
// This makes the timing include its own open and leaves done untouched. Every field is read
// through the cursor by its type; other types add nothing. For example, 3 rows of 4 columns read
// 12 fields and return 3.
qint64 stepAll(const engine::Query& done)
{
    engine::Query q;
    q.setSql(done.sql());
    for (const QString& name : q.paramNames())
        q.setParam(name, done.param(name));
    q.open();
    engine::Cursor* c = q.cursor();
    qint64 n = 0;
    double sink = 0;
    for (; !q.eof(); q.next(), ++n)
        for (int col = 0; col < q.fieldCount(); ++col)
            switch (c->type(col)) {
            case engine::FieldType::Integer:
                sink += double(c->toInt64(col));
                break;
            case engine::FieldType::Real:
                sink += c->toDouble(col);
                break;
            case engine::FieldType::Text:
                sink += double(c->utf8(col).size());
                break;
            case engine::FieldType::DateTime:
                sink += double(c->toWallMsecs(col) % 7);
                break;
            default:
                break;
            }
    return n + (sink < 0 ? 1 : 0); // the sink keeps the reads from being optimised away
}

qint64 busiestWarehouse(engine::Database& db)
{
    // Warehouses are ordered by label count, most first, and only the first row is used; no labels
    // gives 0.
    return scalar(db, QStringLiteral("SELECT LE.CODIGO_ALMOXARIFADO FROM QUARN_PCP.LOTE_ENTRADA LE"
                                     " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                                     " WHERE AL.CODIGO_EMPRESA = 1 GROUP BY LE.CODIGO_ALMOXARIFADO ORDER BY COUNT(*) DESC"))
        .toLongLong();
}

} // namespace bench
