#include "GridExport.h"

#include "DataGrid.h"
#include "EventGuard.h"
#include "GridSheet.h"
#include "LongWork.h"
#include "Messages.h"
#include "SheetFile.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

const QString xlsxFilter = QStringLiteral("Excel XLSX (*.xlsx)");
const QString xlsFilter = QStringLiteral("Excel XLS (*.xls)");

} // namespace

QString EscolherArquivoExportacao(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar dados do grid"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own overwrite question follows; the platform dialog would ask in its own words.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({xlsxFilter, xlsFilter});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString name = dialog.selectedFiles().constFirst();
    // A name typed without an extension takes the chosen file type's.
    if (QFileInfo(name).suffix().isEmpty())
        name += dialog.selectedNameFilter() == xlsFilter ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    if (QFileInfo::exists(name) && !confirm(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"), parent))
        return {};
    return name;
}

void exportGridToFile(const DataGrid& grid, const QString& fileName)
{
    writeSheetFile(GridSheet(*grid.model(), grid.shownColumns()), fileName);
}

bool exportGridWithProgress(DataGrid& grid, const QString& fileName)
{
    GridSheet sheet(*grid.model(), grid.shownColumns());
    LongWork work(grid.progress(), grid.view(), QStringLiteral("Exportando"),
                  QStringLiteral("%1 de %2 linhas gravadas").arg(QStringLiteral("%1"), QLocale().toString(sheet.rowCount())));
    sheet.setProgress([&work](int rows) {
        if (work.cancelled())
            throw Abort();
        work.setCount(rows);
    });
    return work.run([&](LongWork::Control&) { writeSheetFile(sheet, fileName); });
}

void ExportarGridExcel(DataGrid& grid)
{
    const QString fileName = EscolherArquivoExportacao(&grid);
    if (fileName.isEmpty())
        return;
    if (!exportGridWithProgress(grid, fileName))
        return;
    information(QStringLiteral("Exportação do grid concluída."), &grid);
}

} // namespace ui
