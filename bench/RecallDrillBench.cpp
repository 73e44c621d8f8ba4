// The recall drill on a generated plant: recalldrill::run for the recall benchmark's slaughter lot,
// from the request to the recorded report, against the engine stepping the recall's own statement
// with the same values and reading every field. The drill reads a few more facts per reached box and
// sums each step's input; the target is a ratio of 1.5 at most on both backends.
#include "BenchSupport.h"
#include "RecallLot.h"

#include <Database.h>
#include <Query.h>
#include <RecallDrill.h>
#include <RecallSql.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kTargetRatio = 1.5;
constexpr int kRuns = 3;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    plantdb::installServerObjects();
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        recallsql::Request r;
        r.codigoEmpresa = 1;
        r.dataAbate = bench::widestRecallLot(db);
        r.sequencia = 1;
        engine::Query raw(db);
        raw.setSql(recallsql::recallQuery(r.source));
        recallsql::bindRecall(raw, r);

        recalldrill::Report report;
        qint64 rows = 0;
        double drill = 0, statement = 0;
        bench::bestOf(
            kRuns, [&] { report = recalldrill::run(db, r, QDateTime::currentDateTime()); }, &drill,
            [&] { rows = bench::stepAll(raw); }, &statement);
        std::printf("%s: %lld labels, company 1, lot %s/1\n", backend, static_cast<long long>(labels),
                    qPrintable(r.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))));
        std::printf("  %lld boxes (statement %lld rows), %.3f kg, %lld steps, %.3f kg unexplained\n",
                    static_cast<long long>(report.total.etiquetas), static_cast<long long>(rows), report.total.peso,
                    static_cast<long long>(report.balanco.size()), report.pesoNaoExplicado);
        std::printf("  drill %.3f s, recall statement %.3f s; ratio %.2f\n", drill, statement, drill / statement);
        worst = std::max(worst, drill / statement);
    });
    std::printf("target ratio: %.1f\n", kTargetRatio);
    std::printf("recall drill ratio: %.2f\n", worst);
    return 0;
}
