// Building a demo plant with qc-plant's builder, against the floor of the same
// backend copying the finished label table server-side (CREATE TABLE AS SELECT):
// the ratio says how far the whole build is from merely writing its largest table.
// Also prints the plans of the current-block probe and the warehouse search.
#include "BenchSupport.h"

#include <PlantBuilder.h>
#include <SqliteServerObjects.h>

#include <Connection.h>
#include <Dialect.h>
#include <Session.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

void printPlan(engine::Connection& c, const char* title, const QString& sql)
{
    const bool pg = c.backend() == engine::Backend::Postgres;
    auto cur = c.run((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                         c.dialect().render(engine::SqlText(sql)).sql,
                     {});
    std::printf("  plan, %s:\n", title);
    while (cur->fetch())
        std::printf("    %s\n", cur->utf8(pg ? 0 : 3).toByteArray().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    plantdb::installServerObjects();
    double worst = 0;
    for (const char* backend : {"sqlite", "postgresql"}) {
        bench::Target target;
        if (!bench::createTarget(QString::fromLatin1(backend), &target))
            continue;
        const double build = bench::seconds([&] { plantdb::PlantBuilder::create({target.url, labels, 1, false}); });
        auto c = engine::openConnection(target.driver, target.params);
        const double floor = bench::seconds([&] {
            c->runScript(c->dialect()
                             .render(engine::SqlText(QStringLiteral(
                                 "CREATE TABLE QUARN_PCP.COPIA_LOTE_ENTRADA AS SELECT * FROM QUARN_PCP.LOTE_ENTRADA")))
                             .sql);
        });
        std::printf("%s: plant of %lld labels built in %.1f s (%.0f labels/s); label table copied in %.1f s\n", backend,
                    labels, build, labels / build, floor);
        std::printf("  ratio: %.2f\n", build / floor);
        worst = std::max(worst, build / floor);
        printPlan(*c, "current block of one label",
                  "SELECT * FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 123456");
        printPlan(*c, "labels of a company's warehouse by production date",
                  "SELECT LE.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_MAT.ALMOXARIFADO AL"
                  " ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO WHERE AL.CODIGO_EMPRESA = 1"
                  " AND LE.CODIGO_ALMOXARIFADO = 11 AND LE.DATA_PRODUCAO BETWEEN '2026-03-01' AND '2026-03-02'");
        c.reset();
        bench::dropTarget(target);
    }
    std::printf("plant-build ratio: %.2f\n", worst);
    return 0;
}
