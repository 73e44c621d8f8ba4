#include "GridExport.h"

#include "DataGrid.h"
#include "EventGuard.h"
#include "GridSheet.h"
#include "Messages.h"
#include "XlsExport.h"
#include "XlsxExport.h"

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
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension != QLatin1String("XLSX") && extension != QLatin1String("XLS"))
        throw ModuleError(QStringLiteral("Extensão de arquivo não suportada!"));
    const GridSheet sheet(*grid.model(), grid.shownColumns());
    if (extension == QLatin1String("XLSX"))
        writeXlsx(sheet, fileName);
    else
        writeXls(sheet, fileName);
}

void ExportarGridExcel(DataGrid& grid)
{
    const QString fileName = EscolherArquivoExportacao(&grid);
    if (fileName.isEmpty())
        return;
    exportGridToFile(grid, fileName);
    information(QStringLiteral("Exportação do grid concluída."), &grid);
}

} // namespace ui
