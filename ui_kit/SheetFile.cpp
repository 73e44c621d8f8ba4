#include "SheetFile.h"

#include "GridSheet.h"
#include "ModuleError.h"
#include "XlsExport.h"
#include "XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace ui {

void writeSheetFile(const GridSheet& sheet, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension != QLatin1String("XLSX") && extension != QLatin1String("XLS"))
        throw ModuleError(QStringLiteral("Extensão de arquivo não suportada!"));
    // Written beside the target under a passing name and put in its place only when whole: a
    // failure or a cancel leaves no half file, and a file being replaced stays as it was.
    const QFileInfo target(fileName);
    const QString partial = target.dir().filePath(
        QStringLiteral(".%1.%2.parcial").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    try {
        if (extension == QLatin1String("XLSX"))
            writeXlsx(sheet, partial);
        else
            writeXls(sheet, partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // rename(2) replaces an existing file in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(partial);
        throw ModuleError(QStringLiteral("Não foi possível criar o arquivo %1").arg(fileName));
    }
}

} // namespace ui
