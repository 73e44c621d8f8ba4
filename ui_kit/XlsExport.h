#pragma once

#include <QString>

namespace ui {

class GridSheet;

// Writes the sheet as an .xls workbook: BIFF8 records in the "Workbook" stream of an OLE2
// file. A sheet holds 65,536 rows; more continue on further sheets, each with the header row.
// Throws ModuleError when the file cannot be written.
void writeXls(const GridSheet& sheet, const QString& fileName);

} // namespace ui
