/*
 * Shared helpers for workbench pages, all working on the grid that grid() returns. They give the
 * row and tick counts the toolbar reads, tick the shown rows in bulk, collect the ticked ids in
 * shown order and export the grid without its tick column.
 */
#include "WorkbenchPage.h"

#include <DataGrid.h>
#include <GridExport.h>
#include <GridSelection.h>

#include <QScopeGuard>

bool WorkbenchPage::holdsRows() const
{
    const ui::DataGrid* g = grid();
    // The checks short-circuit, so the row count is read only from the open model of an existing
    // grid; a missing grid counts as no rows.
    return g && g->model()->isOpen() && g->model()->listRowCount() > 0;
}

int WorkbenchPage::tickedCount() const
{
    const ui::DataGrid* g = grid();
    return g ? selection::tickedCount(*g->model()) : 0;
}

void WorkbenchPage::markShown(selection::Mark how)
{
    ui::DataGrid* g = grid();
    ui::GridModel& model = *g->model();
    selection::mark(model, how);
    // Totals are counted once after the bulk mark rather than row by row, and the cursor then
    // moves to the last shown row.
    updateTotals();
    if (model.shownRowCount() > 0)
        g->setCurrentListRow(model.listRow(model.shownRowCount() - 1));
}

QVector<qint64> WorkbenchPage::tickedShownIds(const QString& idField) const
{
    QVector<qint64> ids;
    const ui::GridModel& model = *grid()->model();
    if (!model.isOpen())
        return ids;
    const int id = model.columnOf(idField);
    model.forEachShown([&](int row) {
        if (model.isTicked(row))
            ids.append(model.value(row, id).toLongLong());
    });
    return ids;
}

void WorkbenchPage::exportGrid()
{
    ui::DataGrid* g = grid();
    if (!g->hasRows())
        return;
    g->setColumnVisible(QStringLiteral("SELECIONADO"), false);
    // The guard shows the tick column again however the export ends, including when it throws.
    const auto restore = qScopeGuard([g] { g->setColumnVisible(QStringLiteral("SELECIONADO"), true); });
    ui::ExportarGridExcel(*g);
}
