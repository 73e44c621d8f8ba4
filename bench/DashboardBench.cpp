// The blocked-stock picture on a generated plant: "Localizar" from the click to the four charts
// and the list of figures drawn, against the engine stepping the same two statements with the
// same values and reading every field. Drawn as of the server's day (the generated history lies in
// the past, so the days held are long and the trend is empty) and as of the plant's newest block
// (every band and the whole trend filled).
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <Messages.h>
#include <Query.h>
#include <SqliteServerObjects.h>
#include <TF_Painel.h>

#include <QApplication>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kRawLimitSeconds = 1.0;

qint64 stepStatements(TF_Painel& w)
{
    qint64 rows = 0;
    for (const engine::Query* q : {&w.Qr_Bloqueado, &w.Qr_Tendencia})
        rows += bench::stepAll(*q);
    return rows;
}

// Returns the ratio; the raw time goes to *rawWorst when it is the slowest yet.
double run(TF_Painel& w, const char* what, const std::function<void()>& draw, double* rawWorst)
{
    qint64 rows = 0;
    // The first runs fill the caches (the plant was just written); they are not timed.
    for (int i = 0; i < 2; ++i) {
        draw();
        rows = stepStatements(w);
    }
    double ui = 0, raw = 0;
    // Five runs each: the server's parallel workers share the machine's two cores.
    bench::bestOf(
        5, draw, &ui, [&] { rows = stepStatements(w); }, &raw);
    std::printf("  %s (%s): %lld rows; %lld records, %lld labels held; trend %lld blocked\n", what,
                qPrintable(w.picture().dia.toString(QStringLiteral("dd/MM/yyyy"))), static_cast<long long>(rows),
                static_cast<long long>(w.picture().total.documentos),
                static_cast<long long>(w.picture().total.etiquetas), [&] {
                    long long n = 0;
                    for (const dashboard::TrendDay& d : w.picture().trend)
                        n += d.bloqueadas;
                    return n;
                }());
    for (const auto& [name, q] : {std::pair{"held", &w.Qr_Bloqueado}, std::pair{"trend", &w.Qr_Tendencia}})
        std::printf("    %-5s raw %.3f s\n", name, bench::seconds([&] { bench::stepAll(*q); }));
    std::printf("    picture %.3f s, engine stepping the same SQL (raw) %.3f s; ratio %.2f\n", ui, raw, ui / raw);
    *rawWorst = std::max(*rawWorst, raw);
    return ui / raw;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0, rawWorst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        const QDate newest = bench::scalar(db, QStringLiteral("SELECT MAX(DATA_BLOQUEIO)"
                                                              " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                                              " WHERE CODIGO_EMPRESA = 1"))
                                 .toDateTime()
                                 .date();
        const int returnSwitch = bench::scalar(db, QStringLiteral("SELECT COALESCE(MAX(ATIVA_BLOQUEIO_DEVOLUCAO), 0)"
                                                                  " FROM QUARN_VEN.PARAMETROS"
                                                                  " WHERE CODIGO_EMPRESA = 1"))
                                     .toInt();
        std::printf("%s: %lld labels, company 1\n", backend, static_cast<long long>(labels));
        TF_Painel w(1, QStringLiteral("1"), returnSwitch);
        w.resize(1366, 768);
        w.show();
        QApplication::processEvents();
        worst = std::max(worst, run(
                                    w, "Localizar", [&] { w.B_Localizar->click(); }, &rawWorst));
        worst = std::max(worst, run(
                                    w, "newest block's day", [&] { w.showFor(newest); }, &rawWorst));
    });
    std::printf("slowest raw picture: %.3f s (limit %.1f s)\n", rawWorst, kRawLimitSeconds);
    std::printf("dashboard ratio: %.2f\n", worst);
    return 0;
}
