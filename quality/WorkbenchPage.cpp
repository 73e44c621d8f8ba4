/*
 * Answers whether the page's grid has an open list with at least one row, and how many of its rows
 * are ticked.
 */
#include "WorkbenchPage.h"

#include <DataGrid.h>
#include <GridSelection.h>

bool WorkbenchPage::holdsRows() const
{
    const ui::DataGrid* g = grid();
    return g && g->model()->isOpen() && g->model()->listRowCount() > 0;
}

int WorkbenchPage::tickedCount() const
{
    const ui::DataGrid* g = grid();
    return g ? selection::tickedCount(*g->model()) : 0;
}
