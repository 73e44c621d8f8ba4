// The recall window on a generated plant: "Localizar" for one slaughter lot, from the click to the
// grid holding every box with its footer and the totals by situation and client, against the engine
// stepping the same statement with the same values and reading every field. The lot is company 1's
// whose recall lists the most boxes among a sample of its days; a reception and a production order
// are timed beside it. The lot's trace is then exported as an EPCIS document, against its own limit.
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <DataGrid.h>
#include <GridModel.h>
#include <Messages.h>
#include <Query.h>
#include <RecallEpcis.h>
#include <RecallSql.h>
#include <SqliteServerObjects.h>
#include <TF_Rastreabilidade.h>

#include <QApplication>
#include <QBuffer>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kRawLimitSeconds = 1.0;
constexpr double kEpcisLimitSeconds = 5.0;

// Returns the ratio of the search.
double run(TF_Rastreabilidade& w, const char* what, double* rawWorst)
{
    double ui = 1e9, raw = 1e9;
    qint64 rows = 0;
    for (int i = 0; i < 3; ++i) {
        ui = std::min(ui, bench::seconds([&] { w.B_Localizar->click(); }));
        raw = std::min(raw, bench::seconds([&] { rows = bench::stepAll(w.Q_Rastreabilidade); }));
    }
    const qint64 shown = w.Grid_Rastreabilidade->model()->shownRowCount();
    std::printf("  %s: %lld rows (grid %lld, %lld in stock); Localizar %.3f s, engine %.3f s; ratio %.2f\n", what,
                static_cast<long long>(rows), static_cast<long long>(shown),
                static_cast<long long>(w.totals().inStock.etiquetas), ui, raw, ui / raw);
    *rawWorst = std::max(*rawWorst, raw);
    return ui / raw;
}

// The best of three exports of the request's trace; returns its seconds.
double exportEpcis(engine::Database& db, const recallsql::Request& request, const char* what)
{
    recallepcis::Summary summary;
    qint64 bytes = 0;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        best = std::min(best, bench::seconds([&] {
            summary = recallepcis::writeEpcis(db, request, out, QDateTime::currentDateTime());
        }));
        bytes = out.size();
    }
    std::printf("  EPCIS export of the %s: %lld boxes, %lld events, %.1f MB in %.3f s\n", what,
                static_cast<long long>(summary.boxes), static_cast<long long>(summary.events), double(bytes) / 1e6,
                best);
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0, rawWorst = 0, epcisWorst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        // Company 1's first-sequence lots of ten days spread over the plant; the widest is timed.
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
        QDate widest;
        qint64 most = -1;
        for (int i = 1; i <= 10 && !all.isEmpty(); ++i) {
            const QDate day = all[int(qint64(all.size() - 1) * i / 11)];
            engine::Query q(db);
            recallsql::Request r;
            r.codigoEmpresa = 1;
            r.dataAbate = day;
            r.sequencia = 1;
            q.setSql(recallsql::recallQuery(r.source));
            recallsql::bindRecall(q, r);
            const qint64 n = bench::stepAll(q);
            if (n > most) {
                most = n;
                widest = day;
            }
        }
        const QVariant reception = bench::scalar(
            db, QStringLiteral("SELECT IR.ID_RECEPCAO_PRODUTO FROM QUARN_PCP.LOTE_ENTRADA LE"
                               "  JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR"
                               "    ON IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO"
                               "  JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
                               "  JOIN QUARN_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO"
                               " WHERE RP.CODIGO_EMPRESA = 1 ORDER BY LE.ID_LOTE_ENTRADA DESC LIMIT 1"));
        const QVariant order = bench::scalar(
            db, QStringLiteral("SELECT TP.ID_TABELA_PCP FROM QUARN_PCP.TABELA_PCP TP"
                               " WHERE TP.CODIGO_EMPRESA = 1 AND TP.ID_ORDEM_PRODUCAO IS NULL"
                               " ORDER BY TP.ID_TABELA_PCP DESC LIMIT 1"));
        std::printf("%s: %lld labels, company 1, lot %s/1\n", backend, static_cast<long long>(labels),
                    qPrintable(widest.toString(QStringLiteral("dd/MM/yyyy"))));

        TF_Rastreabilidade w(1, QStringLiteral("1"));
        w.show();
        w.setLot(widest, 1);
        // The lot is the search held to the target.
        worst = std::max(worst, run(w, "slaughter lot", &rawWorst));
        recallsql::Request lot;
        lot.codigoEmpresa = 1;
        lot.dataAbate = widest;
        lot.sequencia = 1;
        epcisWorst = std::max(epcisWorst, exportEpcis(db, lot, "lot"));
        recallsql::Request byReception;
        byReception.source = recallsql::Source::Reception;
        byReception.codigoEmpresa = 1;
        byReception.recepcao = reception.toLongLong();
        exportEpcis(db, byReception, "reception");
        w.setReception(reception.toLongLong());
        run(w, "reception", &rawWorst);
        w.setProductionOrder(order.toLongLong());
        run(w, "quartering order", &rawWorst);
    });
    std::printf("slowest raw recall: %.3f s (limit %.1f s)\n", rawWorst, kRawLimitSeconds);
    std::printf("slowest EPCIS export of the lot: %.3f s (limit %.1f s)\n", epcisWorst, kEpcisLimitSeconds);
    std::printf("recall ratio: %.2f\n", worst);
    return 0;
}
