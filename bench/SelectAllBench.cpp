// "Selecionar Todos" with its totals on 250,000 label rows, and "Inverter Seleção" and
// "Desmarcar Todos" beside it: the time of each pass over a loaded grid.
#include "BenchSupport.h"

#include <Database.h>
#include <DataGrid.h>
#include <GridSelection.h>
#include <LabelGrid.h>
#include <Query.h>

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 250000;
    bench::Target target;
    if (!bench::createTarget(QStringLiteral("sqlite"), &target))
        return 1;
    {
        engine::Database db;
        db.setDriverName(target.driver);
        db.setParams(target.params);
        db.connection().runScript(
            QStringLiteral(
                "CREATE TABLE L AS WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1)"
                " SELECT 0 AS SELECIONADO, n AS ID_LOTE_ENTRADA, 'E' || n AS NUMERO_CAIXA,"
                " 1 AS QUANTIDADE_ETIQUETA, (n % 4000) / 100.0 + 5 AS PESO, n % 2 AS SITUACAO_BLOQUEIO,"
                " 'Produzida' AS STATUS FROM s")
                .arg(rows));
        ui::DataGrid grid;
        grid.setColumns(labelgrid::columns());
        grid.setSummaries(labelgrid::summaries());
        engine::Query q(db);
        q.setSql(QStringLiteral("SELECT * FROM L ORDER BY ID_LOTE_ENTRADA"));
        grid.load(q);
        ui::GridModel& m = *grid.model();
        selection::Totals t;
        QString shownQ, shownW;
        auto pass = [&](selection::Mark how, bool perRow) {
            return bench::seconds([&] {
                selection::mark(m, how);
                t = perRow ? selection::tickedRowTotals(m, selection::labelColumns())
                           : selection::tickedTotals(m, selection::labelColumns());
                shownQ = selection::quantityText(t.quantity);
                shownW = selection::weightText(t.weight);
                grid.setCurrentListRow(m.listRow(m.shownRowCount() - 1));
            });
        };
        const double all = pass(selection::Mark::Tick, false);
        std::printf("Selecionar Todos on %d rows: %.3f s (%s / %s)\n", rows, all, qPrintable(shownQ),
                    qPrintable(shownW));
        const double none = pass(selection::Mark::Untick, false);
        std::printf("Desmarcar Todos: %.3f s (%s / %s)\n", none, qPrintable(shownQ), qPrintable(shownW));
        const double inverted = pass(selection::Mark::Invert, true);
        std::printf("Inverter Seleção: %.3f s (%s / %s)\n", inverted, qPrintable(shownQ), qPrintable(shownW));
    }
    bench::dropTarget(target);
    return 0;
}
