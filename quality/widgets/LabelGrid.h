#pragma once

#include <GridModel.h>

// Columns and footer of the workbench's label grid.
namespace labelgrid {

const QVector<ui::GridColumn>& columns();
const QVector<ui::GridSummary>& summaries();

} // namespace labelgrid
