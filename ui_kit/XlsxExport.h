#pragma once

#include <QString>

namespace ui {

class GridSheet;

// Writes the sheet as an .xlsx workbook (libxlsxwriter in constant-memory mode: rows go
// straight to disk). A sheet holds 1,048,576 rows; more continue on further sheets, each with
// the header row. Throws ModuleError when the file cannot be written.
void writeXlsx(const GridSheet& sheet, const QString& fileName);

} // namespace ui
