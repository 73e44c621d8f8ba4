#pragma once

#include <QString>

namespace ui {

class GridSheet;

// Writes the sheet to a spreadsheet file by its extension, .xlsx or .xls (either case). The file
// appears only once it is whole; an existing one is replaced then. Throws ModuleError for another
// extension or when the file cannot be written.
void writeSheetFile(const GridSheet& sheet, const QString& fileName);

} // namespace ui
