#include "XlsxExport.h"

#include "EventGuard.h"
#include "GridFormat.h"
#include "GridSheet.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ui {

namespace {

constexpr int maxRows = 1048576;
constexpr qsizetype maxTextBytes = 32767; // a cell's limit in characters; bytes bound it safely below

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw ModuleError(QString::fromUtf8(lxw_strerror(error)));
}

// Cuts text to the cell limit at a character boundary.
std::string_view limited(QByteArrayView utf8)
{
    qsizetype n = utf8.size();
    if (n > maxTextBytes) {
        n = maxTextBytes;
        while (n > 0 && (utf8[n] & 0xC0) == 0x80)
            --n;
    }
    return {utf8.data(), size_t(n)};
}

} // namespace

void writeXlsx(const GridSheet& sheet, const QString& fileName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw ModuleError(QStringLiteral("Não foi possível criar o arquivo %1").arg(fileName));

    const auto& columns = sheet.columns();
    const GridModel& model = sheet.model();
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    std::vector<lxw_format*> numbers;
    for (const SheetColumn& c : columns) {
        lxw_format* f = nullptr;
        if (!c.numberPattern.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, c.numberPattern.toUtf8().constData());
        }
        numbers.push_back(f);
    }

    std::string text;
    lxw_worksheet* ws = nullptr;
    int sheetRow = 0, sheetNumber = 0;
    auto newSheet = [&] {
        ws = workbook_add_worksheet(book, QStringLiteral("Planilha%1").arg(++sheetNumber).toUtf8().constData());
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c) {
            check(worksheet_write_string(ws, 0, c, columns[c].caption.toUtf8().constData(), header));
            worksheet_set_column(ws, c, c, std::clamp(columns[c].caption.size() + 2, qsizetype(10), qsizetype(60)),
                                 nullptr);
        }
        sheetRow = 1;
    };
    try {
        newSheet();
        for (int row = 0; row < sheet.rowCount(); ++row) {
            if (sheetRow == maxRows)
                newSheet();
            const int r = sheet.listRow(row);
            for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c) {
                const SheetColumn& col = columns[c];
                if (col.tick) {
                    check(worksheet_write_number(ws, sheetRow, c, model.isTicked(r) ? 1 : 0, nullptr));
                    continue;
                }
                const GridColumnData& d = model.columnData(col.column);
                if (d.isNull(r))
                    continue;
                switch (col.kind) {
                case CellKind::Integer:
                    check(worksheet_write_number(ws, sheetRow, c, double(d.intAt(r)), numbers[c]));
                    break;
                case CellKind::Real:
                    check(worksheet_write_number(ws, sheetRow, c, d.realAt(r), numbers[c]));
                    break;
                case CellKind::DateTime: {
                    const qint64 ms = d.msecsAt(r);
                    check(worksheet_write_number(ws, sheetRow, c, spreadsheetSerial(ms),
                                                 hasTimeOfDay(ms) ? dateTime : date));
                    break;
                }
                case CellKind::Text:
                    text.assign(limited(d.textAt(r)));
                    check(worksheet_write_string(ws, sheetRow, c, text.c_str(), nullptr));
                    break;
                case CellKind::Null:
                    break;
                }
            }
            ++sheetRow;
        }
    } catch (...) {
        workbook_close(book);
        QFile::remove(fileName);
        throw;
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(fileName);
        check(closed);
    }
}

} // namespace ui
