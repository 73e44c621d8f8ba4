// The workbench's widest label search (one company, its busiest warehouse, "Todos" and "Todas") on a
// generated plant: the time from "Localizar" until the grid holds its first 1,000 rows, against the
// time until the whole list is in. Rows stream into the grid as the server sends them, so the first
// ones should show long before the last.
#include "BenchSupport.h"
#include "WindowBench.h"

#include <DataGrid.h>
#include <LabelsPage.h>
#include <RadioGroup.h>
#include <TF_BloqueioProducao.h>
#include <TNumEdit.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int firstRows = 1000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        const qint64 warehouse = bench::busiestWarehouse(db);
        TF_BloqueioProducao w;
        w.show();
        w.findChild<RadioGroup*>(QStringLiteral("RdG_Situacao"))->setItemIndex(2);
        w.findChild<RadioGroup*>(QStringLiteral("RdG_SituacaoEtiquetas"))->setItemIndex(1);
        w.edtEmpresa->setText(QStringLiteral("1"));
        w.findChild<TNumEdit*>(QStringLiteral("edtAlmoxarifado"))->setText(QString::number(warehouse));

        QElapsedTimer clock;
        double first = -1;
        QObject::connect(w.labelGrid()->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (first < 0 && w.labelGrid()->model()->rowCount() >= firstRows)
                first = double(clock.nsecsElapsed()) / 1e9;
        });
        double bestFirst = 1e9, bestWhole = 1e9;
        for (int i = 0; i < 3; ++i) {
            first = -1;
            clock.start();
            w.B_Localizar->click();
            const double whole = double(clock.nsecsElapsed()) / 1e9;
            if (first < 0)
                first = whole; // fewer rows than the mark: the list shows at its end
            bestFirst = std::min(bestFirst, first);
            bestWhole = std::min(bestWhole, whole);
        }
        const double ratio = bestFirst / bestWhole;
        std::printf("%s: %lld labels, warehouse %lld, %d rows; first %d rows %.3f s, whole list %.3f s\n", backend,
                    labels, warehouse, w.labelGrid()->model()->rowCount(), firstRows, bestFirst, bestWhole);
        std::printf("  ratio: %.2f\n", ratio);
        worst = std::max(worst, ratio);
    });
    std::printf("first-rows ratio: %.2f\n", worst);
    return 0;
}
