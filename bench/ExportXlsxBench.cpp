// Exporting 250,000 rows x 33 columns of a grid to .xlsx, against libxlsxwriter writing the same
// cells from plain arrays in constant-memory mode. The .xls export of the same grid is timed beside.
#include "BenchSupport.h"

#include <Connection.h>
#include <GridModel.h>
#include <GridSheet.h>
#include <XlsExport.h>
#include <XlsxExport.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each fixture value below comes from the row and column index alone, so the cursor and the plain
// arrays build equal cells without sharing storage.
constexpr int rowCount = 250000;
constexpr int columnCount = 33;

// Column c of row r: the label list's mix of ids, repeated and unique texts, dates, weights and nulls.
enum class Kind { Integer, Real, Date, Text };
Kind kindOf(int c)
{
    if (c == 25)
        return Kind::Real;
    if (c == 11 || c == 13 || c == 16)
        return Kind::Date;
    if (c % 3 == 0 || c == 4)
        return Kind::Text;
    return Kind::Integer;
}
// Columns 16 to 22 hold a value only on rows 0, 10, 20 and so on. The date column 16 is among
// them, so most of its cells are empty.
bool isNull(int r, int c) // block columns: mostly empty
{
    return c >= 16 && c <= 22 && r % 10 != 0;
}
// Column 4 gives a 13-character text unique to each row, e.g. row 5 gives "7891100000005". Every
// other text column cycles through 300 values, e.g. row 1, column 3 ends in "nº 10".
std::string textOf(int r, int c)
{
    if (c == 4)
        return "7891" + std::to_string(100000000 + r);
    return "Descrição " + std::to_string(c) + " nº " + std::to_string((r * 7 + c) % 300);
}
// Whole days spread over a 400-day span, and every row with r % 3 == 0 adds 36,000,000 ms (ten
// hours), so a third of the date cells carry a time of day.
qint64 msecsOf(int r)
{
    return (qint64(20454) + r % 400) * 86400000 + (r % 3 == 0 ? 36000000 : 0);
}

// Feeds the grid model the same cells as the plain arrays, one row per fetch. Only text is stored;
// the other types are computed on demand from row_.
class GeneratedCursor : public engine::Cursor
{
public:
    // ::columnCount names the namespace constant, which this member would otherwise hide.
    int columnCount() const override { return ::columnCount; }
    QString columnName(int column) const override { return QStringLiteral("C%1").arg(column); }
    // row_ starts at -1, so the first call moves to row 0. The call after the last row returns
    // false and leaves row_ at rowCount.
    bool fetch() override
    {
        if (++row_ >= rowCount)
            return false;
        // Text is kept in texts_ so the views utf8() hands out stay valid until the next fetch;
        // other columns are cleared to empty strings.
        for (int c = 0; c < ::columnCount; ++c)
            texts_[c] = kindOf(c) == Kind::Text ? textOf(row_, c) : std::string();
        return true;
    }
    qint64 rowsAffected() const override { return 0; }
    engine::FieldType type(int c) const override
    {
        // A null cell reports Null whatever its column kind, just as the plain side skips those
        // cells.
        if (::isNull(row_, c))
            return engine::FieldType::Null;
        switch (kindOf(c)) {
        case Kind::Integer:
            return engine::FieldType::Integer;
        case Kind::Real:
            return engine::FieldType::Real;
        case Kind::Date:
            return engine::FieldType::DateTime;
        case Kind::Text:
            break;
        }
        return engine::FieldType::Text;
    }
    // These formulas match the ones main uses to fill the plain arrays, so both files carry equal
    // values.
    qint64 toInt64(int c) const override { return qint64(row_) * 31 + c; }
    double toDouble(int) const override { return (row_ % 40000) / 1000.0 + 5; }
    QByteArrayView utf8(int c) const override { return QByteArrayView(texts_[c].data(), qsizetype(texts_[c].size())); }
    qint64 toWallMsecs(int) const override { return msecsOf(row_); }

private:
    int row_ = -1;
    std::string texts_[::columnCount];
};

// The baseline: the same cells from plain arrays, with the same formats.
struct PlainColumn
{
    Kind kind;
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::vector<char> nulls;
};

// In constant-memory mode each row is written out once the next one starts, so cells must arrive
// in row order; the row-outer loop keeps that order.
void writePlain(const std::vector<PlainColumn>& columns, const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, "Planilha1");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    lxw_format* weight = workbook_add_format(book);
    format_set_num_format(weight, "#,##0.000");
    // Row 0 takes the captions C0..C32, so data row r lands on sheet row r + 1.
    for (int c = 0; c < columnCount; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), ("C" + std::to_string(c)).c_str(), nullptr);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            const PlainColumn& col = columns[c];
            // Null cells are skipped, which leaves them blank instead of writing an empty string.
            if (col.nulls[r])
                continue;
            switch (col.kind) {
            case Kind::Integer:
                worksheet_write_number(ws, r + 1, lxw_col_t(c), col.numbers[r], nullptr);
                break;
            case Kind::Real:
                worksheet_write_number(ws, r + 1, lxw_col_t(c), col.numbers[r], weight);
                break;
            case Kind::Date: {
                const double serial = col.numbers[r];
                // A serial with no fractional part takes the date-only format; any other takes the
                // date and time format.
                worksheet_write_number(ws, r + 1, lxw_col_t(c), serial, serial == int(serial) ? date : dateTime);
                break;
            }
            case Kind::Text:
                worksheet_write_string(ws, r + 1, lxw_col_t(c), col.texts[r].c_str(), nullptr);
                break;
            }
        }
    }
    workbook_close(book);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    printf("export-xlsx: %d rows x %d columns, best of 3\n", rowCount, columnCount);

    ui::GridModel model;
    QVector<ui::GridColumn> columns(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        columns[c].field = QStringLiteral("C%1").arg(c);
        columns[c].caption = columns[c].field;
    }
    // This is the grid's format for the single Real column, set next to the "#,##0.000" weight
    // format the baseline gives the same column.
    columns[25].format = QStringLiteral(",0.000");
    model.setColumns(columns);
    GeneratedCursor cursor;
    model.load(cursor, false);

    // Every column pushes one null flag and one value per row, nulls included, so numbers[r] and
    // texts[r] line up with row r. Text columns leave numbers empty and the others leave texts
    // empty.
    std::vector<PlainColumn> plain(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        plain[c].kind = kindOf(c);
        for (int r = 0; r < rowCount; ++r) {
            plain[c].nulls.push_back(isNull(r, c));
            if (plain[c].kind == Kind::Text)
                plain[c].texts.push_back(textOf(r, c));
            else if (plain[c].kind == Kind::Date)
                plain[c].numbers.push_back(ui::spreadsheetSerial(msecsOf(r)));
            else if (plain[c].kind == Kind::Real)
                plain[c].numbers.push_back((r % 40000) / 1000.0 + 5);
            else
                plain[c].numbers.push_back(double(qint64(r) * 31 + c));
        }
    }

    QTemporaryDir dir;
    QVector<int> all;
    for (int c = 0; c < columnCount; ++c)
        all.push_back(c);
    // The sheet spans all 33 columns in order and serves both the .xlsx and the .xls export.
    const ui::GridSheet sheet(model, all);
    double gridSecs, plainSecs;
    bench::bestOf(
        3, [&] { ui::writeXlsx(sheet, dir.filePath(QStringLiteral("grid.xlsx"))); }, &gridSecs,
        [&] { writePlain(plain, dir.filePath(QStringLiteral("plain.xlsx"))); }, &plainSecs);
    // The .xls export is timed once, outside the best-of-three comparison.
    const double xlsSecs = bench::seconds([&] { ui::writeXls(sheet, dir.filePath(QStringLiteral("grid.xls"))); });
    // Above 1 the grid export is slower than the baseline; e.g. 3.0 s against 1.5 s gives 2.00.
    const double ratio = gridSecs / plainSecs;
    printf("grid to .xlsx %.3f s (%lld bytes), plain arrays to .xlsx %.3f s (%lld bytes), ratio %.2f\n", gridSecs,
           QFile(dir.filePath(QStringLiteral("grid.xlsx"))).size(), plainSecs,
           QFile(dir.filePath(QStringLiteral("plain.xlsx"))).size(), ratio);
    // The sheet count is computed, not read from the file: it is the ceiling of rows over 65,535
    // rows per sheet, so 250,000 rows give 315534 / 65535 = 4.
    printf("grid to .xls %.3f s (%lld bytes, %d sheets)\n", xlsSecs,
           QFile(dir.filePath(QStringLiteral("grid.xls"))).size(), (rowCount + 65534) / 65535);
    printf("export-xlsx ratio: %.2f\n", ratio);
    return 0;
}
