// The workbench's returns list on a generated plant: "Localizar" on the "Devoluções" page with
// situation "Todos", from the click to the grid holding every row with its footer, against the
// engine stepping the same final statement with the same values and reading every field. Company 1,
// whose return blocking is on, is the session's company, so the page is shown.
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <RadioGroup.h>
#include <ReturnsPage.h>
#include <SqliteServerObjects.h>
#include <TF_BloqueioProducao.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

namespace {

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    ui::setErrorHandler([](const std::exception& e) { std::fprintf(stderr, "error: %s\n", e.what()); });
    double worst = 0;
    bool hidden = false;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        engine::Query session(db);
        session.setSql(QStringLiteral("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL"));
        session.open();
        session.close();

        TF_BloqueioProducao w;
        w.show();
        if (!w.PgC_ControleQualidade->isTabVisible(2)) {
            std::fprintf(stderr, "%s: the returns page is hidden (switch off for company 1)\n", backend);
            hidden = true;
            return;
        }
        w.edtEmpresa->setText(QStringLiteral("1"));
        w.TbS_Devolucoes->RdG_SituacaoDevolucao->setItemIndex(2); // "Todos"
        w.PgC_ControleQualidade->setCurrentIndex(2);              // searches once
        const engine::Query& list = w.TbS_Devolucoes->Qr_Bloqueio_Devolucao;

        qint64 rows = 0;
        double ui = 0, raw = 0;
        bench::bestOf(
            9, [&] { w.B_Localizar->click(); }, &ui, [&] { rows = bench::stepAll(list); }, &raw);
        const ui::GridModel* m = w.TbS_Devolucoes->grid()->model();
        const QString footer = m->summaryText(m->columnOf(QStringLiteral("PESO_ETIQUETAS")));
        std::printf("%s: %lld labels, company 1, returns list \"Todos\"\n", backend, labels);
        std::printf("  %lld rows (grid %d, footer weight %s); Localizar %.4f s, engine %.4f s\n", rows,
                    m->shownRowCount(), footer.toUtf8().constData(), ui, raw);
        std::printf("  raw SQL: %.4f s\n", raw);
        std::printf("  ratio: %.2f\n", ui / raw);
        worst = std::max(worst, ui / raw);
    });
    if (hidden)
        return 1;
    std::printf("returns-list ratio: %.2f\n", worst);
    return 0;
}
