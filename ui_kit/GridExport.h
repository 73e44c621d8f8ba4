#pragma once

#include <QString>

class QWidget;

namespace ui {

class DataGrid;

// Asks where to export a grid: the save dialog "Exportar dados do grid" with the .xlsx and .xls
// types, then the overwrite question for an existing file. Empty when cancelled or not replaced.
QString EscolherArquivoExportacao(QWidget* parent = nullptr);

// Exports what the grid shows (every shown row in its order, the visible columns in the
// header's order, captions as the first row, numbers and dates as native cells) to a file the
// user picks, then tells it is done. Throws ModuleError for an extension other than the two.
void ExportarGridExcel(DataGrid& grid);

// The export to a given file, by its extension (either case). The file appears only once it is
// whole; an existing one is replaced then.
void exportGridToFile(const DataGrid& grid, const QString& fileName);
// The same on a worker thread with the grid's progress line (LongWork); false when the user
// cancelled: no file is left and an existing one is untouched.
bool exportGridWithProgress(DataGrid& grid, const QString& fileName);

} // namespace ui
