// The workbench's label search on a generated plant: "Localizar" from the click to the grid holding
// every row with its footer, against the engine stepping the same statements with the same
// values and reading every field. One company and one warehouse with "Todos" and "Todas" (the wide
// search), then one product and one production-date week (the narrow one).
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <DataGrid.h>
#include <EventGuard.h>
#include <LabelSearchSql.h>
#include <LabelsPage.h>
#include <MaskedDateEdit.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <RadioGroup.h>
#include <SqliteServerObjects.h>
#include <TF_BloqueioProducao.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QToolButton>

#include <cstdio>

namespace {

// The workbench with its label statement in reach.
class Workbench : public TF_BloqueioProducao
{
public:
    const engine::Query& firstRows() const { return TbS_Etiquetas->Q_LoteEntrada; }
    const engine::Query& rest() const { return TbS_Etiquetas->Q_LoteEntradaResto; }
};

// The engine alone: the same statements with the same values as the page read them (the rest
// after a full first page, on one snapshot), every field of every row read.
double rawSeconds(const Workbench& w, qint64* rows)
{
    engine::Database& db = *engine::Database::find(QStringLiteral("Data_Base"));
    return bench::seconds([&] {
        db.startSnapshot();
        *rows = bench::stepAll(w.firstRows());
        if (*rows == labelsearch::firstRows)
            *rows += bench::stepAll(w.rest());
        db.endSnapshot();
    });
}

struct Search
{
    const char* name;
    qint64 product; // 0: all
    QDate from, to; // production week; invalid: none
};

// Returns the ratio of the search.
double run(Workbench& w, const Search& s, qint64 warehouse)
{
    w.findChild<TNumEdit*>(QStringLiteral("edtProduto"))->setText(s.product ? QString::number(s.product) : QString());
    auto* box = w.findChild<QCheckBox*>(QStringLiteral("ckbDataProducao"));
    box->setChecked(s.from.isValid());
    w.findChild<MaskedDateEdit*>(QStringLiteral("edtDataProducaoIni"))->setDate(s.from);
    w.findChild<MaskedDateEdit*>(QStringLiteral("edtDataProducaoFim"))->setDate(s.to);
    w.edtEmpresa->setText(QStringLiteral("1"));
    w.findChild<TNumEdit*>(QStringLiteral("edtAlmoxarifado"))->setText(QString::number(warehouse));

    double ui = 1e9, raw = 1e9;
    qint64 rows = 0;
    for (int i = 0; i < 3; ++i) {
        ui = std::min(ui, bench::seconds([&] { w.B_Localizar->click(); }));
        raw = std::min(raw, rawSeconds(w, &rows));
    }
    const qint64 shown = w.labelGrid()->model()->shownRowCount();
    std::printf("  %s: %lld rows (grid %lld); Localizar %.3f s, engine %.3f s\n", s.name, rows, shown, ui, raw);
    std::printf("  ratio: %.2f\n", ui / raw);
    return ui / raw;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        // The busiest warehouse, and its most common product.
        const qint64 warehouse = bench::busiestWarehouse(db);
        engine::Query pick(db);
        pick.setSql(QStringLiteral("SELECT P.CODIGO_PRODUTO, MIN(LE.DATA_PRODUCAO) AS D, COUNT(*) AS N"
                                   " FROM QUARN_PCP.LOTE_ENTRADA LE JOIN QUARN_VEN.PRODUTO P"
                                   " ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
                                   " WHERE LE.CODIGO_ALMOXARIFADO = :A GROUP BY P.CODIGO_PRODUTO ORDER BY 3 DESC"));
        pick.setParam(QStringLiteral("A"), warehouse);
        pick.open();
        const qint64 product = pick.field(QStringLiteral("CODIGO_PRODUTO")).toLongLong();
        const QDate first = pick.field(QStringLiteral("D")).toDateTime().date().addDays(14);
        pick.close();
        std::printf("%s: %lld labels, company 1, warehouse %lld\n", backend, labels, warehouse);

        Workbench w;
        w.show();
        w.findChild<RadioGroup*>(QStringLiteral("RdG_Situacao"))->setItemIndex(2);
        w.findChild<RadioGroup*>(QStringLiteral("RdG_SituacaoEtiquetas"))->setItemIndex(1);
        // The wide search is the one held to the target.
        worst = std::max(worst, run(w, {"wide (Todos, Todas)", 0, {}, {}}, warehouse));
        run(w, {"narrow (one product, one week)", product, first, first.addDays(6)}, warehouse);
    });
    std::printf("label-search ratio: %.2f\n", worst);
    return 0;
}
