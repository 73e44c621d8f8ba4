#include "XlsExport.h"

#include "BiffStream.h"
#include "GridFormat.h"
#include "GridSheet.h"
#include "ModuleError.h"

#include <QFile>
#include <QHash>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

namespace {

constexpr int rowsPerSheet = 65536;
constexpr std::uint16_t firstCustomFormat = 164;
// Cell formats after the 15 style formats and the default cell format.
constexpr std::uint16_t xfHeader = 16, xfDate = 17, xfDateTime = 18, xfFirstNumber = 19;
// A text of at most this many UTF-8 bytes fits one LABEL record however it encodes.
constexpr std::size_t longTextBytes = (8224 - 9) / 2;

std::string bof(std::uint16_t type)
{
    std::string s;
    BiffStream::put16(s, 0x0600); // BIFF8
    BiffStream::put16(s, type);
    BiffStream::put16(s, 0x0DBB);
    BiffStream::put16(s, 0x07CC);
    BiffStream::put32(s, 0);
    BiffStream::put32(s, 0x06);
    return s;
}

std::string xf(std::uint16_t format, bool style, std::uint8_t align = 0x20)
{
    std::string s;
    BiffStream::put16(s, 0);                       // font
    BiffStream::put16(s, format);                  // number format
    BiffStream::put16(s, style ? 0xFFF5 : 0x0001); // style XF / locked cell with parent style 0
    s.push_back(char(align));                      // horizontal alignment, bottom
    s.push_back(0);                                // rotation
    s.push_back(0);                                // indent
    s.push_back(char(style ? 0 : 0x14));           // attributes set here: number format, alignment
    BiffStream::put32(s, 0);                       // borders
    BiffStream::put32(s, 0);                       // border colours
    BiffStream::put16(s, 0x20C0);                  // pattern colours: automatic
    return s;
}

struct GsfDeleter
{
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using GsfPtr = std::unique_ptr<void, GsfDeleter>;

[[noreturn]] void fail(GError* error, const QString& fileName)
{
    QString text = QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName);
    if (error) {
        text += QStringLiteral(": ") + QString::fromUtf8(error->message);
        g_error_free(error);
    }
    throw ModuleError(text);
}

// The filtered range of each sheet, as readers find a sheet's autofilter: the built-in hidden name
// "_FilterDatabase" of that sheet, over its header and rows, reached through the workbook's own
// sheet references.
void writeFilterNames(BiffStream& out, const std::vector<int>& sheetRows, int columns)
{
    const auto sheets = std::uint16_t(sheetRows.size());
    std::string s;
    BiffStream::put16(s, sheets);
    BiffStream::put16(s, 0x0401); // this workbook
    out.record(0x01AE, s);
    s.clear();
    BiffStream::put16(s, sheets);
    for (std::uint16_t i = 0; i < sheets; ++i) {
        BiffStream::put16(s, 0); // the SUPBOOK above
        BiffStream::put16(s, i);
        BiffStream::put16(s, i);
    }
    out.record(0x0017, s);
    for (std::uint16_t i = 0; i < sheets; ++i) {
        s.clear();
        BiffStream::put16(s, 0x0021); // hidden, built-in
        s.push_back(0);               // no shortcut key
        s.push_back(1);               // the name is one character
        BiffStream::put16(s, 11);     // formula size: one 3-D area
        BiffStream::put16(s, 0);
        BiffStream::put16(s, std::uint16_t(i + 1)); // local to sheet i
        s.append(4, '\0');                          // no menu, description, help or status texts
        s.push_back(0);                             // compressed characters
        s.push_back(0x0D);                          // built-in name: _FilterDatabase
        s.push_back(0x3B);                          // ptgArea3d
        BiffStream::put16(s, i);                    // EXTERNSHEET entry of sheet i
        BiffStream::put16(s, 0);
        BiffStream::put16(s, std::uint16_t(sheetRows[i]));
        BiffStream::put16(s, 0);
        BiffStream::put16(s, std::uint16_t(std::max(columns, 1) - 1));
        out.record(0x0018, s);
    }
}

// Workbook globals: formats, cell formats and one sheet entry per sheet; returns where each
// sheet entry's stream offset lies, to be filled in once the sheets are written. `filterRows`
// holds each sheet's data rows when the sheets are filtered, and is empty otherwise.
std::vector<std::int64_t> writeGlobals(BiffStream& out, const QStringList& numberPatterns, int sheets,
                                       const std::vector<QString>& longTexts, const std::vector<int>& filterRows,
                                       int columns)
{
    out.record(0x0809, bof(0x0005));
    std::string s;
    BiffStream::put16(s, 0x04B0); // UTF-16 code page
    out.record(0x0042, s);
    s.clear();
    for (std::uint16_t v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        BiffStream::put16(s, v);
    out.record(0x003D, s);
    for (int i = 0; i < 4; ++i) { // font 4 is never referenced; four fonts keep the numbering
        s.clear();
        for (std::uint16_t v : {200, i == 1 ? 0x0001 : 0, 0x7FFF, i == 1 ? 700 : 400, 0})
            BiffStream::put16(s, v);
        s.append(4, '\0');
        BiffStream::putString(s, QStringLiteral("Arial"), true);
        out.record(0x0031, s);
    }
    QStringList formats{QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy hh:mm:ss")};
    formats += numberPatterns;
    for (int i = 0; i < formats.size(); ++i) {
        s.clear();
        BiffStream::put16(s, std::uint16_t(firstCustomFormat + i));
        BiffStream::putString(s, formats[i], false);
        out.record(0x041E, s);
    }
    for (int i = 0; i < 15; ++i)
        out.record(0x00E0, xf(0, true));
    out.record(0x00E0, xf(0, false));
    out.record(0x00E0, xf(0, false, 0x22)); // header: centred
    for (int i = 0; i < formats.size(); ++i)
        out.record(0x00E0, xf(std::uint16_t(firstCustomFormat + i), false));
    s.clear();
    BiffStream::put16(s, 0x8000); // built-in style "Normal" on XF 0
    s.push_back(0);
    s.push_back(char(0xFF));
    out.record(0x0293, s);
    std::vector<std::int64_t> entries;
    for (int i = 0; i < sheets; ++i) {
        entries.push_back(out.position() + 4);
        s.clear();
        BiffStream::put32(s, 0);
        s.push_back(0); // visible
        s.push_back(0); // worksheet
        BiffStream::putString(s, QStringLiteral("Planilha%1").arg(i + 1), true);
        out.record(0x0085, s);
    }
    if (!filterRows.empty())
        writeFilterNames(out, filterRows, columns);
    if (!longTexts.empty())
        out.sst(longTexts);
    out.record(0x000A, {});
    return entries;
}

void writeSheetHead(BiffStream& out, const GridSheet& sheet, int rows, bool first)
{
    out.record(0x0809, bof(0x0010));
    std::string s;
    if (sheet.autoFilter()) {
        BiffStream::put16(s, std::uint16_t(std::max<qsizetype>(sheet.columns().size(), 1))); // AUTOFILTERINFO
        out.record(0x009D, s);
        s.clear();
    }
    BiffStream::put32(s, 0);
    BiffStream::put32(s, std::uint32_t(rows));
    BiffStream::put16(s, 0);
    BiffStream::put16(s, std::uint16_t(sheet.columns().size()));
    BiffStream::put16(s, 0);
    out.record(0x0200, s);
    s.clear();
    for (std::uint16_t v :
         {std::uint16_t(first ? 0x06B6 : 0x00B6), std::uint16_t(0), std::uint16_t(0), std::uint16_t(0x40),
          std::uint16_t(0), std::uint16_t(0), std::uint16_t(0), std::uint16_t(0), std::uint16_t(0)})
        BiffStream::put16(s, v);
    out.record(0x023E, s);
    for (int c = 0; c < sheet.columns().size(); ++c)
        out.label(0, std::uint16_t(c), xfHeader, sheet.columns()[c].caption);
}

} // namespace

void writeXls(const GridSheet& sheet, const QString& fileName)
{
    const auto& columns = sheet.columns();
    const GridModel& model = sheet.model();
    QStringList patterns;
    std::vector<std::uint16_t> numberXf(columns.size(), 15);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].numberPattern.isEmpty())
            continue;
        qsizetype i = patterns.indexOf(columns[c].numberPattern);
        if (i < 0) {
            i = patterns.size();
            patterns << columns[c].numberPattern;
        }
        numberXf[c] = std::uint16_t(xfFirstNumber + i);
    }
    const int dataRowsPerSheet = rowsPerSheet - 1;
    const int sheets = std::max(1, (sheet.rowCount() + dataRowsPerSheet - 1) / dataRowsPerSheet);

    // Texts longer than one record holds go to the shared-string table, which carries them on in
    // CONTINUE records; the others stay inline. Only long texts are decoded here.
    std::vector<QString> longTexts;
    QHash<quint64, std::uint32_t> longTextOf; // (row << 16 | column) -> table entry
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].tick || columns[c].kind != CellKind::Text)
            continue;
        const GridColumnData& d = model.columnData(columns[c].column);
        for (int row = 0; row < sheet.rowCount(); ++row) {
            const int r = sheet.listRow(row);
            if (d.isNull(r))
                continue;
            const QByteArrayView t = d.textAt(r);
            if (std::size_t(t.size()) <= longTextBytes)
                continue;
            const QString text = BiffStream::cellText(QString::fromUtf8(t.data(), t.size()));
            if (BiffStream::fitsLabel(text))
                continue;
            longTextOf.insert(quint64(row) << 16 | quint64(c), std::uint32_t(longTexts.size()));
            longTexts.push_back(text);
        }
    }

    GError* error = nullptr;
    GsfPtr sink(gsf_output_stdio_new(QFile::encodeName(fileName).constData(), &error));
    if (!sink)
        fail(error, fileName);
    GsfPtr ole(gsf_outfile_msole_new(GSF_OUTPUT(sink.get())));
    GsfPtr stream(gsf_outfile_new_child(GSF_OUTFILE(ole.get()), "Workbook", FALSE));
    GsfOutput* workbook = GSF_OUTPUT(stream.get());
    try {
        BiffStream out(workbook);
        std::vector<int> filterRows;
        for (int s = 0; sheet.autoFilter() && s < sheets; ++s)
            filterRows.push_back(std::min(dataRowsPerSheet, sheet.rowCount() - s * dataRowsPerSheet));
        const std::vector<std::int64_t> entries =
            writeGlobals(out, patterns, sheets, longTexts, filterRows, int(columns.size()));
        std::vector<std::int64_t> starts;
        int row = 0;
        for (int s = 0; s < sheets; ++s) {
            const int rows = std::min(dataRowsPerSheet, sheet.rowCount() - row);
            starts.push_back(out.position());
            writeSheetHead(out, sheet, rows + 1, s == 0);
            for (int i = 1; i <= rows; ++i, ++row) {
                const int r = sheet.listRow(row);
                for (int c = 0; c < columns.size(); ++c) {
                    const SheetColumn& col = columns[c];
                    const auto x = std::uint16_t(i), y = std::uint16_t(c);
                    if (col.tick) {
                        out.number(x, y, 15, model.isTicked(r) ? 1 : 0);
                        continue;
                    }
                    const GridColumnData& d = model.columnData(col.column);
                    if (d.isNull(r))
                        continue;
                    switch (col.kind) {
                    case CellKind::Integer:
                        out.number(x, y, numberXf[c], double(d.intAt(r)));
                        break;
                    case CellKind::Real:
                        out.number(x, y, numberXf[c], d.realAt(r));
                        break;
                    case CellKind::DateTime: {
                        const qint64 ms = d.msecsAt(r);
                        out.number(x, y, hasTimeOfDay(ms) ? xfDateTime : xfDate, spreadsheetSerial(ms));
                        break;
                    }
                    case CellKind::Text: {
                        const QByteArrayView t = d.textAt(r);
                        if (std::size_t(t.size()) > longTextBytes) {
                            const auto it = longTextOf.constFind(quint64(row) << 16 | quint64(c));
                            if (it != longTextOf.constEnd()) {
                                out.labelSst(x, y, 15, *it);
                                break;
                            }
                        }
                        out.label(x, y, 15, t.data(), std::size_t(t.size()));
                        break;
                    }
                    case CellKind::Null:
                        break;
                    }
                }
                sheet.rowWritten(row + 1);
            }
            out.record(0x000A, {});
        }
        out.flush();
        // The sheet entries in the globals learn where their sheets begin.
        for (int s = 0; s < sheets; ++s) {
            guint8 offset[4];
            for (int b = 0; b < 4; ++b)
                offset[b] = guint8(starts[s] >> (8 * b));
            if (!gsf_output_seek(workbook, entries[s], G_SEEK_SET) || !gsf_output_write(workbook, 4, offset))
                throw ModuleError(QStringLiteral("Falha ao gravar a planilha."));
        }
        if (!gsf_output_close(workbook) || !gsf_output_close(GSF_OUTPUT(ole.get())))
            throw ModuleError(QStringLiteral("Falha ao gravar a planilha."));
    } catch (...) {
        stream.reset();
        ole.reset();
        // The file output writes to a temporary file and renames it on close; closed in error it
        // deletes it instead, so a stopped export leaves nothing behind.
        gsf_output_set_error(GSF_OUTPUT(sink.get()), 0, "abandoned");
        gsf_output_close(GSF_OUTPUT(sink.get()));
        sink.reset();
        QFile::remove(fileName);
        throw;
    }
}

} // namespace ui
