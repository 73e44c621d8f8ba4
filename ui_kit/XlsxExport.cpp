#include "XlsxExport.h"

#include "GridFormat.h"
#include "GridSheet.h"
#include "ModuleError.h"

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

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The workbook's XML reads "_xHHHH_" as the character HHHH, so a text holding that sequence
// literally has its underscore written as "_x005F_" to come back as typed.
void assignEscaped(std::string& out, std::string_view text)
{
    out.clear();
    std::size_t from = 0;
    for (std::size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1)) {
        if (at + 6 >= text.size() || text[at + 6] != '_' || !isHex(text[at + 2]) || !isHex(text[at + 3]) ||
            !isHex(text[at + 4]) || !isHex(text[at + 5]))
            continue;
        out.append(text.substr(from, at - from));
        out.append("_x005F");
        from = at; // the underscore itself follows, as the escape's own closing character
    }
    if (from == 0) {
        out.assign(text);
        return;
    }
    out.append(text.substr(from));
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

    std::string text, escaped;
    lxw_worksheet* ws = nullptr;
    int sheetRow = 0, sheetNumber = 0, writtenRows = 0;
    auto newSheet = [&] {
        ws = workbook_add_worksheet(book, QStringLiteral("Planilha%1").arg(++sheetNumber).toUtf8().constData());
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c) {
            check(worksheet_write_string(ws, 0, c, columns[c].caption.toUtf8().constData(), header));
            worksheet_set_column(ws, c, c, std::clamp(columns[c].caption.size() + 2, qsizetype(10), qsizetype(60)),
                                 nullptr);
        }
        if (sheet.autoFilter()) {
            const int rows = std::min(sheet.rowCount() - writtenRows, maxRows - 1);
            check(
                worksheet_autofilter(ws, 0, 0, lxw_row_t(rows), lxw_col_t(std::max<qsizetype>(columns.size(), 1) - 1)));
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
                    assignEscaped(escaped, limited(d.textAt(r)));
                    text.assign(limited(QByteArrayView(escaped.data(), qsizetype(escaped.size()))));
                    check(worksheet_write_string(ws, sheetRow, c, text.c_str(), nullptr));
                    break;
                case CellKind::Null:
                    break;
                }
            }
            ++sheetRow;
            writtenRows = row + 1;
            sheet.rowWritten(row + 1);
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
