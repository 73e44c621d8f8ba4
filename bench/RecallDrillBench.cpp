// The recall drill on a generated plant: the whole drill of one slaughter lot (the recall, the facts
// of each reached box's step, the steps' inputs, its record) against the engine stepping the recall's
// own statement with the same values. The lot is company 1's whose recall lists the most boxes among
// a sample of its days; a reception and a production order are timed beside it.
#include "BenchSupport.h"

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

// Returns the drill's ratio to the raw recall.
double time(engine::Database& db, const recallsql::Request& r, const char* what)
{
    double drill = 1e9, raw = 1e9;
    recalldrill::Report report;
    qint64 rows = 0;
    for (int i = 0; i < 3; ++i) {
        drill =
            std::min(drill, bench::seconds([&] { report = recalldrill::run(db, r, QDateTime::currentDateTime()); }));
        raw = std::min(raw, bench::seconds([&] {
                           engine::Query q(db);
                           q.setSql(recallsql::recallQuery(r.source));
                           recallsql::bindRecall(q, r);
                           rows = bench::stepAll(q);
                       }));
    }
    std::printf("  %s: %lld rows, %zu steps, %.3f kg unexplained; drill %.3f s, engine %.3f s; ratio %.2f\n", what,
                static_cast<long long>(rows), static_cast<size_t>(report.balanco.size()), report.pesoNaoExplicado,
                drill, raw, drill / raw);
    std::printf("  %s\n", qPrintable(recalldrill::summaryLine(report)));
    return drill / raw;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    plantdb::installServerObjects();
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        engine::Query days(db);
        days.setSql(QStringLiteral("SELECT LA.DATA FROM QUARN_PEC.LOTE_ABATE LA"
                                   "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO OC"
                                   "    ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
                                   " WHERE OC.CODIGO_EMPRESA = 1 AND LA.SEQUENCIA = 1 ORDER BY LA.DATA"));
        days.open();
        QList<QDate> all;
        for (; !days.eof(); days.next())
            all << days.value(0).toDateTime().date();
        days.close();
        recallsql::Request lot;
        lot.codigoEmpresa = 1;
        lot.sequencia = 1;
        qint64 most = -1;
        for (int i = 1; i <= 10 && !all.isEmpty(); ++i) {
            recallsql::Request r = lot;
            r.dataAbate = all[int(qint64(all.size() - 1) * i / 11)];
            engine::Query q(db);
            q.setSql(recallsql::recallQuery(r.source));
            recallsql::bindRecall(q, r);
            const qint64 n = bench::stepAll(q);
            if (n > most) {
                most = n;
                lot.dataAbate = r.dataAbate;
            }
        }
        recallsql::Request reception;
        reception.source = recallsql::Source::Reception;
        reception.codigoEmpresa = 1;
        reception.recepcao = bench::scalar(db, QStringLiteral("SELECT MAX(ID_RECEPCAO_PRODUTO) FROM"
                                                              " QUARN_VEN.RECEPCAO_PRODUTO WHERE CODIGO_EMPRESA = 1"))
                                 .toLongLong();
        recallsql::Request order;
        order.source = recallsql::Source::ProductionOrder;
        order.codigoEmpresa = 1;
        order.tabelaPcp = bench::scalar(db, QStringLiteral("SELECT MAX(TP.ID_TABELA_PCP) FROM QUARN_PCP.TABELA_PCP TP"
                                                           " WHERE TP.CODIGO_EMPRESA = 1"
                                                           "   AND TP.ID_ORDEM_PRODUCAO IS NOT NULL"))
                              .toLongLong();
        std::printf("%s: %lld labels, company 1, lot %s/1\n", backend, static_cast<long long>(labels),
                    qPrintable(lot.dataAbate.toString(QStringLiteral("dd/MM/yyyy"))));
        // The lot is the drill held to the target.
        worst = std::max(worst, time(db, lot, "slaughter lot"));
        time(db, reception, "reception");
        time(db, order, "deboning order");
    });
    std::printf("drill ratio: %.2f\n", worst);
    return 0;
}
