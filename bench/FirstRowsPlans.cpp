// The widest label search (one company, its busiest warehouse, "Todos" and "Todas") on plants built
// beforehand: each backend's plan, the time to the first 1,000 rows and to the last, and the same for
// rewrites of the statement that could stream, each checked row for row against the statement itself.
// Usage: bench_first_rows_plans URL... (sqlite:PATH or postgresql://...); QE_PROBE_INDEX=1 adds an
// index on (SEQUENCIAL_PRODUTO, DATA_PRODUCAO) first; QE_PROBE_NOJIT=1 turns PostgreSQL's JIT off.
#include "BenchSupport.h"

#include <Database.h>
#include <LabelSearchRequest.h>
#include <Query.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

// One timed read of a candidate. first stays at -1 until the thousandth row, and whole covers
// every part of the read.
struct Run
{
    double first = -1, whole = 0;
    std::vector<QByteArray> rows; // one digest a row, in order
};

// Each part gets its own Query, with the parameters it names copied from values. One clock and one
// row list run across all parts, so the thousandth row may come from the second part.
Run runOnce(engine::Database& db, const QString& sql, const engine::Query& values, const QStringList& columns)
{
    // Text "A\n--THEN--\nB" runs A, then B, as one read.
    const QStringList parts = sql.split(QStringLiteral("\n--THEN--\n"));
    Run r;
    QElapsedTimer clock;
    clock.start();
    for (const QString& part : parts) {
    engine::Query q(db);
    q.setSql(part);
    for (const QString& name : q.paramNames())
        q.setParam(name, values.param(name));
    q.open();
    for (; !q.eof(); q.next()) {
        // Each row hashes its columns by name in the reference order, with a separator after every
        // value so ("ab", "c") and ("a", "bc") give different digests. Nulls hash a marker instead
        // of their text.
        QCryptographicHash h(QCryptographicHash::Md5);
        for (const QString& c : columns) {
            const QVariant v = q.field(c);
            h.addData(v.isNull() ? QByteArray("\x01null") : v.toString().toUtf8());
            h.addData(QByteArray("\x02"));
        }
        r.rows.push_back(h.result());
        // The count runs over all parts, so for a paged read this is the last row of the first
        // page.
        if (r.rows.size() == 1000)
            r.first = double(clock.nsecsElapsed()) / 1e9;
    }
    }
    r.whole = double(clock.nsecsElapsed()) / 1e9;
    // A read with fewer than 1,000 rows shows its first rows only at its end.
    if (r.first < 0)
        r.first = r.whole;
    return r;
}

// On PostgreSQL, EXPLAIN ANALYZE executes the statement, so its data is read once before the timed
// runs; SQLite's EXPLAIN QUERY PLAN only describes the plan. Each plan row prints as its columns
// joined by a space or a bar.
void plan(engine::Database& db, bool pg, const QString& sql, const engine::Query& values)
{
    engine::Query q(db);
    q.setSql((pg ? QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
    for (const QString& name : q.paramNames())
        q.setParam(name, values.param(name));
    q.open();
    for (; !q.eof(); q.next()) {
        QString line;
        for (int c = 0; c < q.fieldCount(); ++c)
            line += q.field(q.fieldName(c)).toString() + QLatin1Char(pg ? ' ' : '|');
        std::printf("    %s\n", qPrintable(line));
    }
}

// The per-box count as a correlated count over the search's own rows (an inlined common table
// expression) instead of a window over the whole result.
QString correlatedCount(const QString& sql)
{
    // The offset of 6 skips "FROM (", so inner starts at the inner SELECT and stops just before ")
    // TMP". sql.mid(end) then appends ") TMP" and everything after it unchanged.
    const qsizetype from = sql.indexOf(QStringLiteral("FROM (SELECT"));
    const qsizetype end = sql.indexOf(QStringLiteral(") TMP"));
    QString inner = sql.mid(from + 6, end - from - 6);
    // The window count becomes a constant column, and a subquery over S brings the count back
    // under its old name, so the columns read by name still match.
    inner.replace(QStringLiteral("COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA) AS QUANTIDADE_ETIQUETA"),
                  QStringLiteral("0 AS QE_SEM_CONTAGEM"));
    // NOT MATERIALIZED asks the planner to inline S into the outer select and into each correlated
    // count instead of building it once.
    return QStringLiteral("WITH S AS NOT MATERIALIZED (") + inner +
           QStringLiteral(")\nSELECT TMP.* FROM (SELECT S.*, (SELECT COUNT(*) FROM S C WHERE C.NUMERO_CAIXA = "
                          "S.NUMERO_CAIXA) AS QUANTIDADE_ETIQUETA FROM S") +
           sql.mid(end);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // This runs before any connection opens, for the SQLite plants.
    plantdb::installServerObjects();
    for (int i = 1; i < argc; ++i) {
        const QString url = QString::fromLocal8Bit(argv[i]);
        // Any argument not starting with postgresql: is taken as SQLite, and mid(7) strips
        // "sqlite:" to leave the file path.
        const bool pg = url.startsWith(QLatin1String("postgresql:"));
        engine::Database db;
        db.setDatabaseName(QStringLiteral("Data_Base"));
        db.setDriverName(pg ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE"));
        db.setParams({QStringLiteral("SERVER NAME=") + (pg ? url : url.mid(7))});
        // ANALYZE after the new index lets the planner weigh it in the plans below.
        if (qEnvironmentVariableIntValue("QE_PROBE_INDEX")) {
            bench::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_LE_PRODUTO_DATA ON QUARN_PCP.LOTE_ENTRADA "
                                           "(SEQUENCIAL_PRODUTO, DATA_PRODUCAO, ID_LOTE_ENTRADA)"));
            bench::exec(db, QStringLiteral("ANALYZE"));
        }
        if (pg && qEnvironmentVariableIntValue("QE_PROBE_NOJIT"))
            bench::exec(db, QStringLiteral("SET jit = off"));
        const qint64 warehouse = bench::busiestWarehouse(db);
        labelsearch::Request request;
        request.empresa = 1;
        request.almoxarifado = warehouse;
        request.somenteAtivas = false;
        request.situacao = 2;
        engine::Query values(db);
        // prepare fills values with the search's SQL and parameters. Every candidate is built from
        // values.sql() and takes its parameters from values by name.
        labelsearch::prepare(values, request);
        QStringList columns;
        {
            engine::Query q(db);
            q.setSql(values.sql());
            for (const QString& name : q.paramNames())
                q.setParam(name, values.param(name));
            q.open();
            for (int c = 0; c < q.fieldCount(); ++c)
                columns << q.fieldName(c);
        }
        std::printf("%s: warehouse %lld\n", pg ? "postgresql" : "sqlite", warehouse);
        // The largest signed 64-bit LIMIT stands for no limit, since SQLite accepts OFFSET only
        // after a LIMIT. The --THEN-- candidates read the first page and then the rest as one run.
        const QList<QPair<const char*, QString>> candidates{
            {"statement", values.sql()},
            {"correlated count", correlatedCount(values.sql())},
            {"first page", correlatedCount(values.sql()) + QStringLiteral(" LIMIT 1000")},
            {"rest", values.sql() + QStringLiteral(" LIMIT 9223372036854775807 OFFSET 1000")},
            {"paged", correlatedCount(values.sql()) + QStringLiteral(" LIMIT 1000\n--THEN--\n") + values.sql() +
                          QStringLiteral(" LIMIT 9223372036854775807 OFFSET 1000")},
            {"paged, correlated rest", correlatedCount(values.sql()) + QStringLiteral(" LIMIT 1000\n--THEN--\n") +
                                           correlatedCount(values.sql()) +
                                           QStringLiteral(" LIMIT 9223372036854775807 OFFSET 1000")},
        };
        std::vector<QByteArray> reference;
        const QByteArray only = qgetenv("QE_PROBE_ONLY");
        for (const auto& [name, sql] : candidates) {
            // QE_PROBE_ONLY narrows the run to one candidate, but the statement always runs
            // because it supplies the reference.
            if (!only.isEmpty() && only != name && qstrcmp(name, "statement") != 0)
                continue;
            if (qEnvironmentVariableIntValue("QE_PROBE_SQL"))
                std::printf("%s\n", qPrintable(sql));
            std::printf("  %s plan:\n", name);
            // EXPLAIN takes one statement, so two-part candidates get no plan.
            if (!sql.contains(QStringLiteral("--THEN--")) && !qEnvironmentVariableIntValue("QE_PROBE_NOPLAN"))
                plan(db, pg, sql, values);
            Run best;
            // Each candidate is read twice, and the read with the shorter whole time is kept,
            // along with its first-row time and digests.
            for (int k = 0; k < 2; ++k) {
                Run r = runOnce(db, sql, values, columns);
                if (k == 0 || r.whole < best.whole)
                    best = std::move(r);
            }
            // The statement is listed first and never skipped, so its rows become the reference.
            if (reference.empty())
                reference = best.rows;
            // This amounts to fewer rows than the reference. "first page" stops at 1,000 rows and
            // "rest" lacks the first 1,000, so both are reported as partial, with no row check.
            if (best.rows.size() != reference.size() && best.rows.size() < reference.size()) {
                std::printf("  %s: %zu rows; first 1000 %.3f s, whole %.3f s (part)\n", name, best.rows.size(),
                            best.first, best.whole);
                continue;
            }
            qsizetype differ = 0;
            // Digests are compared position by position over the shorter list, so order counts as
            // well as content. A result longer than the reference is DIFFERENT even when no row
            // differs.
            for (size_t k = 0; k < std::min(reference.size(), best.rows.size()); ++k)
                differ += reference[k] != best.rows[k];
            // ratio is first over whole; e.g. 0.2 s to the first 1,000 rows of a 4.0 s read gives
            // 0.05.
            std::printf("  %s: %zu rows; first 1000 %.3f s, whole %.3f s, ratio %.2f; %s (%lld rows differ)\n", name,
                        best.rows.size(), best.first, best.whole, best.first / best.whole,
                        reference.size() == best.rows.size() && differ == 0 ? "identical" : "DIFFERENT",
                        qint64(differ));
        }
    }
    return 0;
}
