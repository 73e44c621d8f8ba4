#include "FuzzBodies.h"

#include <GridFixtures.h>
#include <GridModel.h>
#include <GridSheet.h>
#include <ModuleError.h>
#include <XlsExport.h>
#include <XlsxExport.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace fuzz {

// Byte 0: bit 0 stretches every cell past the 32,767 characters a cell holds. The rest is
// lines of up to three tab-separated cells, the first line the three captions. Both writers
// take any text and produce a file.
void spreadsheet(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    const bool stretch = input[0] & 1;
    QStringList lines = QString::fromUtf8(input.sliced(1)).split(u'\n');
    const QStringList captions = lines.takeFirst().split(u'\t');

    std::vector<std::vector<QVariant>> rows;
    for (const QString& line : lines) {
        std::vector<QVariant> row;
        for (QString cell : line.split(u'\t').mid(0, 3)) {
            if (stretch && !cell.isEmpty())
                cell = cell.repeated(33000 / cell.size() + 1);
            row.push_back(cell);
        }
        row.resize(3); // missing cells are nulls
        rows.push_back(std::move(row));
    }
    const QStringList fields{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QVector<ui::GridColumn> columns(3);
    for (int i = 0; i < 3; ++i) {
        columns[i].field = fields[i];
        columns[i].caption = captions.value(i);
    }
    ui::GridModel model;
    model.setColumns(columns);
    TableCursor cursor(fields, std::move(rows));
    model.load(cursor, false);
    const ui::GridSheet sheet(model, {0, 1, 2});

    static QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("fuzz.xlsx"), QStringLiteral("fuzz.xls")}) {
        const QString path = dir.filePath(name);
        try {
            if (name.endsWith(QLatin1String("xlsx")))
                ui::writeXlsx(sheet, path);
            else
                ui::writeXls(sheet, path);
        } catch (const ui::ModuleError& e) {
            fail(qPrintable(name + QStringLiteral(": ") + e.message()));
            return;
        }
        FUZZ_CHECK(QFileInfo(path).size() > 0);
    }
}

} // namespace fuzz
