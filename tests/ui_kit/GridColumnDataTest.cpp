// A grid column keeps its values at the narrowest width they allow and moves to a wider one when a
// row needs it. Whatever the rows bring and in whatever order, each row must read back as it went
// in: these cases walk every change of width, unit, scale and kind, with nulls in between.
#include <Connection.h>
#include <GridColumnData.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <variant>

using namespace ui;

namespace {

struct Null
{
};
// Wraps milliseconds so that a date-time cell is a separate alternative from a plain qint64.
struct Msecs
{
    qint64 v;
};
using Cell = std::variant<Null, qint64, double, Msecs, QByteArray>;

// Dispatches a Cell to the GridColumnData append call of its kind; Null, the variant's default
// alternative, goes to appendNull.
void append(GridColumnData& d, const Cell& c)
{
    if (std::holds_alternative<qint64>(c))
        d.appendInt(std::get<qint64>(c));
    else if (std::holds_alternative<double>(c))
        d.appendReal(std::get<double>(c));
    else if (std::holds_alternative<Msecs>(c))
        d.appendMsecs(std::get<Msecs>(c).v);
    else if (std::holds_alternative<QByteArray>(c))
        d.appendText(std::get<QByteArray>(c));
    else
        d.appendNull();
}

// The text a date-time row is expected to read back as once its column has turned into text.
QByteArray dateText(qint64 msecs)
{
    return engine::wallDateTime(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

constexpr qint64 day = 86400000;
// The base instant that the date-time cases step from.
const qint64 jan2026 = engine::wallMsecs(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));

// One column's input and expectations: in gives each row's cell, kind is the column kind expected
// after finish(), and out, when set, gives what each row should read back in place of its input.
struct Case
{
    const char* what;
    int rows;
    std::function<Cell(int row)> in;
    CellKind kind;
    std::function<Cell(int row)> out; // what each row reads back; the input when not given
};

const Case cases[] = {
    {"integers widen from 8 to 16, 32 and 64 bits mid-column", 400,
     [](int r) -> Cell {
         // Row 3 and every seventh row after it are null.
         if (r % 7 == 3)
             return Null{};
         const qint64 sign = r % 2 ? -1 : 1;
         // Magnitudes grow by range and alternate in sign: row 50 gives 50, row 101 gives -30300,
         // row 250 gives 25000000, and row 301 gives -(2^40) × 301.
         return r < 100   ? sign * r
                : r < 200 ? sign * 300 * r
                : r < 300 ? sign * 100000 * r
                          : sign * (qint64(1) << 40) * r;
     },
     CellKind::Integer, nullptr},
    {"the extremes of 64 bits", 130,
     [](int r) -> Cell {
         // Rows cycle through min + r, max - r and r; for example, row 4 is max - 4.
         return r % 3 == 0   ? std::numeric_limits<qint64>::min() + r
                : r % 3 == 1 ? std::numeric_limits<qint64>::max() - r
                             : qint64(r);
     },
     CellKind::Integer, nullptr},
    {"integers then a real: the integers read as reals", 200,
     [](int r) -> Cell { return r == 150      ? Cell(r + 0.5)
                                : r % 10 == 0 ? Cell(Null{})
                                              : Cell(qint64(r)); },
     CellKind::Real,
     [](int r) -> Cell { return r == 150      ? Cell(r + 0.5)
                                : r % 10 == 0 ? Cell(Null{})
                                              : Cell(double(r)); }},
    {"integers beyond 2^53 then a real with decimals", 100,
     [](int r) -> Cell { return r < 90 ? Cell((qint64(1) << 60) + r) : Cell(r + 0.25); }, CellKind::Real,
     [](int r) -> Cell { return r < 90 ? Cell(double((qint64(1) << 60) + r)) : Cell(r + 0.25); }},
    {"reals gaining decimals, then one no decimal count holds", 300,
     [](int r) -> Cell {
         // Every row divisible by 9 is null.
         if (r % 9 == 0)
             return Null{};
         if (r == 250)
             return 0.1 + 0.2; // not the double of any short decimal
         // Each block of 40 rows adds the next fraction, and the pattern repeats every 240 rows:
         // row 45 is 45000.25, row 210 is 210000.000001.
         const double steps[] = {1.5, 0.25, 0.125, 0.001, 12.345, 1e-6};
         return r * 1000.0 + steps[(r / 40) % 6];
     },
     CellKind::Real, nullptr},
    {"reals that are no decimals at all", 70,
     [](int r) -> Cell {
         const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   -0.0,
                                   1e300,
                                   5e-324,
                                   1e15 + 0.5};
         // Rows 0 to 6 are the special values; later rows are eighths, such as 9 / 8 = 1.125 at
         // row 9.
         return r < 7 ? special[r] : double(r) / 8;
     },
     CellKind::Real, nullptr},
    {"whole days, then seconds, then milliseconds", 300,
     [](int r) -> Cell {
         if (r % 11 == 5)
             return Null{};
         // Rows are one day apart, with row 150 at the base instant. Rows below 100 are whole
         // days, rows 100 to 199 add whole seconds (row 120 adds 127 s), and rows from 200 on add
         // milliseconds (row 250 adds 250.007 s).
         const qint64 at = jan2026 + (r - 150) * day;
         return Msecs{r < 100 ? at : r < 200 ? at + r * 1000 + 7000 : at + r * 1000 + 7};
     },
     CellKind::DateTime, nullptr},
    {"date-times far from now and at the ends of 64 bits", 8,
     [](int r) -> Cell {
         const qint64 far[] = {engine::wallMsecs(QDateTime(QDate(1, 1, 1), QTime(0, 0))),
                               engine::wallMsecs(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))),
                               engine::wallMsecs(QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                               jan2026 + 1,
                               std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max(),
                               jan2026,
                               -1};
         return Msecs{far[r]};
     },
     CellKind::DateTime, nullptr},
    {"nulls first, then integers", 200, [](int r) -> Cell { return r < 130 ? Cell(Null{}) : Cell(qint64(r)); },
     CellKind::Integer, nullptr},
    {"only nulls", 150, [](int) -> Cell { return Null{}; }, CellKind::Null, nullptr},
    {"integers, a text, integers again: every row reads as its text", 120,
     [](int r) -> Cell {
         // Row 100 is text, every fourth row is null, and the rest are r × 1000; out expects these
         // as decimal texts, so row 3 reads "3000".
         return r == 100 ? Cell(QByteArray("x")) : r % 4 == 0 ? Cell(Null{}) : Cell(qint64(r * 1000));
     },
     CellKind::Text,
     [](int r) -> Cell {
         return r == 100 ? Cell(QByteArray("x")) : r % 4 == 0 ? Cell(Null{}) : Cell(QByteArray::number(r * 1000));
     }},
    {"date-times, a text, date-times again: every row reads as its text", 80,
     [](int r) -> Cell { return r == 70 ? Cell(QByteArray("sem data")) : Cell(Msecs{jan2026 + r * 60000}); },
     CellKind::Text,
     [](int r) -> Cell { return r == 70 ? Cell(QByteArray("sem data")) : Cell(dateText(jan2026 + r * 60000)); }},
    {"a dictionary past 256 codes, nulls and empty texts between", 1000,
     [](int r) -> Cell {
         // Multiples of 13 are null; other multiples of 17 are empty texts; all remaining rows
         // take one of 400 names, which repeat every 400 rows.
         return r % 13 == 0   ? Cell(Null{})
                : r % 17 == 0 ? Cell(QByteArray())
                              : Cell("Câmara " + QByteArray::number(r % 400));
     },
     CellKind::Text, nullptr},
    {"a full dictionary falls back to plain text, then longer texts", 65800,
     [](int r) -> Cell {
         // Rows 0, 101, 202 and so on are null.
         if (r % 101 == 0)
             return Null{};
         // Below row 65700 every non-null text is new, one per row.
         if (r < 65700)
             return "CX" + QByteArray::number(r);
         return QByteArray(1500 + r % 100, char('a' + r % 26)); // a run of 64 spans more than 16 bits
     },
     CellKind::Text, nullptr},
};

void expectRow(const GridColumnData& d, const Case& c, int r, const char* when)
{
    // out falls back to in when a case leaves it empty.
    const Cell want = c.out ? c.out(r) : c.in(r);
    SCOPED_TRACE(testing::Message() << c.what << ", row " << r << when);
    // A null row must read as null through every accessor: an invalid value, empty text and the
    // number 0.
    if (std::holds_alternative<Null>(want)) {
        EXPECT_TRUE(d.isNull(r));
        EXPECT_FALSE(d.valueAt(r).isValid());
        EXPECT_TRUE(d.textAt(r).isEmpty());
        EXPECT_EQ(d.numberAt(r), 0);
        return;
    }
    // ASSERT ends this row's checks on failure, because the code below reads a value.
    ASSERT_FALSE(d.isNull(r));
    if (std::holds_alternative<qint64>(want)) {
        EXPECT_EQ(d.intAt(r), std::get<qint64>(want));
        EXPECT_EQ(d.valueAt(r).toLongLong(), std::get<qint64>(want));
    } else if (std::holds_alternative<double>(want)) {
        const double w = std::get<double>(want);
        // NaN never equals itself, so it is checked by kind. Every other real is compared bit for
        // bit, which also tells -0.0 from 0.0 and catches any rounding.
        if (std::isnan(w))
            EXPECT_TRUE(std::isnan(d.realAt(r)));
        else
            EXPECT_EQ(std::bit_cast<quint64>(d.realAt(r)), std::bit_cast<quint64>(w)) << d.realAt(r) << " for " << w;
    } else if (std::holds_alternative<Msecs>(want)) {
        EXPECT_EQ(d.msecsAt(r), std::get<Msecs>(want).v);
    } else {
        EXPECT_EQ(d.textAt(r).toByteArray(), std::get<QByteArray>(want));
    }
}

TEST(GridColumnDataTest, everyRowReadsBackAsItWentInThroughEveryWidening)
{
    for (const Case& c : cases) {
        // Straight through; and finished now and then, as a grid that takes its rows in chunks.
        const int chunk = c.rows > 1000 ? 5000 : 50;
        for (const bool chunked : {false, true}) {
            GridColumnData d;
            for (int r = 0; r < c.rows; ++r) {
                append(d, c.in(r));
                if (chunked && r % chunk == chunk - 1)
                    d.finish();
            }
            d.finish();
            const char* when = chunked ? " (chunked)" : "";
            ASSERT_EQ(d.size(), c.rows) << c.what << when;
            EXPECT_EQ(d.kind(), c.kind) << c.what << when;
            for (int r = 0; r < c.rows; ++r)
                expectRow(d, c, r, when);
        }
    }
}

TEST(GridColumnDataTest, keepsFewBytesForNarrowValuesAndNullRows)
{
    // A budget of 1.1 bytes per row then allows at most 110000 bytes for the whole column.
    constexpr int rows = 100000;
    struct Width
    {
        const char* what;
        std::function<Cell(int row)> in;
        double maxBytesPerRow;
    };
    // Box numbers are 13 characters each, "7891" followed by a nine-digit number, so their budget
    // is the text plus 2.2 bytes per row.
    const Width widths[] = {
        {"line numbers", [](int r) -> Cell { return qint64(r % 8); }, 1.1},
        {"pallet ids", [](int r) -> Cell { return qint64(r / 40); }, 2.1},
        {"production days", [](int r) -> Cell { return Msecs{jan2026 + (r % 400) * day}; }, 2.1},
        {"block times, nine rows in ten null",
         [](int r) -> Cell { return r % 10 ? Cell(Null{}) : Cell(Msecs{jan2026 + r * qint64(60000)}); }, 0.7},
        {"weights with three decimals", [](int r) -> Cell { return double(r % 40000 + 5000) / 1000; }, 4.1},
        {"few statuses", [](int r) -> Cell { return "Situação " + QByteArray::number(r % 6); }, 1.1},
        {"box numbers", [](int r) -> Cell { return "7891" + QByteArray::number(100000000 + r); }, 13 + 2.2},
    };
    for (const Width& w : widths) {
        GridColumnData d;
        for (int r = 0; r < rows; ++r)
            append(d, w.in(r));
        d.finish();
        EXPECT_LE(double(d.bytesUsed()) / rows, w.maxBytesPerRow) << w.what;
    }
}

} // namespace
