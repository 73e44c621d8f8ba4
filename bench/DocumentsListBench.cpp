// The documents page's list on a generated plant: "Localizar" for one company and no filters, from
// the click to the grid holding every open block record with its footer, against the engine stepping
// the same final statement with the same values and reading every field.
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <DataGrid.h>
#include <DocumentsPage.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>
#include <TF_BloqueioProducao.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

namespace {

// Returns the first value as an integer, or 0 when the statement gives no row.
qint64 scalar(engine::Database& db, const char* sql)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(sql));
    q.open();
    return q.eof() ? 0 : q.value(0).toLongLong();
}

// What the generator left for company 1's documents list.
void describePlant(engine::Database& db)
{
    // A record is open while DATA_DESBLOQUEIO is null. history counts only rows under open
    // records, and allHistory counts the whole table.
    const qint64 open = scalar(db, "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                   " WHERE CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NULL");
    const qint64 openReturns = scalar(db, "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                          " WHERE CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NULL"
                                          " AND ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL");
    const qint64 closed = scalar(db, "SELECT COUNT(*) FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                     " WHERE CODIGO_EMPRESA = 1 AND DATA_DESBLOQUEIO IS NOT NULL");
    const qint64 history = scalar(db, "SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                                      " JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                                      " ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
                                      " WHERE B.CODIGO_EMPRESA = 1 AND B.DATA_DESBLOQUEIO IS NULL");
    const qint64 allHistory = scalar(db, "SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA");
    // COALESCE turns the absence of a PARAMETROS value for company 1 into 0.
    const qint64 switchOn = scalar(db, "SELECT COALESCE(MAX(ATIVA_BLOQUEIO_DEVOLUCAO), 0) FROM QUARN_VEN.PARAMETROS"
                                       " WHERE CODIGO_EMPRESA = 1");
    std::printf("  company 1: %lld open records (%lld of returns), %lld closed; %lld history rows under the open"
                " ones, %lld in all; return switch %lld\n",
                static_cast<long long>(open), static_cast<long long>(openReturns), static_cast<long long>(closed),
                static_cast<long long>(history), static_cast<long long>(allHistory), static_cast<long long>(switchOn));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0, worstRaw = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        std::printf("%s: %lld labels\n", backend, static_cast<long long>(labels));
        describePlant(db);

        TF_BloqueioProducao w;
        w.show();
        w.edtEmpresa->setText(QStringLiteral("1"));
        w.PgC_ControleQualidade->setCurrentIndex(1); // the change searches once
        // stepAll reads this query's text and parameter values after each click, so the raw side
        // always replays what the page just ran.
        const engine::Query& list = w.TbS_DocumentosBloqueados->Qr_Bloqueio_Lote_Entrada;
        double ui = 0, raw = 0;
        qint64 rows = 0;
        // The first runs fill the caches (the plant was just written); they are not timed.
        for (int i = 0; i < 2; ++i) {
            w.B_Localizar->click();
            rows = bench::stepAll(list);
        }
        // Three rounds, each a click and then a raw pass; rows keeps the count of the last raw
        // pass.
        bench::bestOf(
            3, [&] { w.B_Localizar->click(); }, &ui, [&] { rows = bench::stepAll(list); }, &raw);
        const ui::DataGrid& grid = *w.TbS_DocumentosBloqueados->grid();
        // The statement's row count and the grid's shown count are printed side by side, so a
        // mismatch is visible.
        std::printf("  rows: %lld (grid %d)\n", static_cast<long long>(rows), grid.model()->shownRowCount());
        std::printf("  Localizar to the grid with its footer: %.3f s\n", ui);
        std::printf("  engine stepping the same SQL (raw SQL): %.3f s\n", raw);
        std::printf("  ratio: %.2f\n", ui / raw);
        // worst is the largest ratio and worstRaw the slowest raw time across backends; both stay
        // 0 when no backend runs.
        worst = std::max(worst, ui / raw);
        worstRaw = std::max(worstRaw, raw);
    });
    std::printf("slowest raw SQL: %.3f s\n", worstRaw);
    std::printf("documents-list ratio: %.2f\n", worst);
    return 0;
}
