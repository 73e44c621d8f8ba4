/*
 * Converts values between Qt types and the forms the backends use. Cursor::value turns a column
 * into a QVariant according to its FieldType. bindKindOf sorts a parameter into the BindKind it is
 * bound as. The wall-clock helpers move date-times between QDateTime, naive text and milliseconds
 * since 1970-01-01, with no time zone involved. parseWallMsecs and daysFromCivil decode date text
 * without building a QDate, and wallDateTime turns their milliseconds back into a QDateTime for
 * Cursor::value.
 */
#include "Connection.h"

#include "DbError.h"

#include <QDateTime>

namespace engine {

namespace {
constexpr qint64 msecsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, without building a QDate:
// the grids decode a million of these per search.
qint64 daysFromCivil(int y, int m, int d)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end of its year; for 2000-03-01, y stays 2000, era 5, yoe 0, doy 0, and the
    // result is 5*146097 - 719468 = 11017.
    y -= m <= 2;
    // Floors toward minus infinity for negative years, so every era is a whole 400-year cycle of
    // 146097 days.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day zero: that date gives era 4, yoe 369, doy 306 and
    // doe 135080, and 4*146097 + 135080 is exactly 719468.
    return era * 146097 + doe - 719468;
}
}

// Decodes through the typed getters only when asked; text is copied out of the UTF-8 view into a
// QString, so the value outlives the next fetch.
QVariant Cursor::value(int column) const
{
    switch (type(column)) {
    case FieldType::Null:
        return {};
    case FieldType::Integer:
        return QVariant(toInt64(column));
    case FieldType::Real:
        return QVariant(toDouble(column));
    case FieldType::Text:
        return QVariant(QString::fromUtf8(utf8(column)));
    case FieldType::DateTime:
        return QVariant(wallDateTime(toWallMsecs(column)));
    }
    return {};
}

BindKind bindKindOf(const QVariant& v)
{
    // A null QVariant binds as Null whatever its type.
    if (v.isNull())
        return BindKind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return BindKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return BindKind::Real;
    case QMetaType::QDate:
        return BindKind::Date;
    case QMetaType::QDateTime:
        return BindKind::DateTime;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // libpq ends a text at its first NUL while SQLite keeps it: refuse rather than cut on one backend.
        if (v.typeId() == QMetaType::QString ? v.toString().contains(QChar(0)) : v.toByteArray().contains('\0'))
            throw DbError(QStringLiteral("A text value cannot contain a NUL character"), QStringLiteral("22021"));
        return BindKind::Text;
    // A lone character or a time of day has no kind of its own and travels as text.
    case QMetaType::QChar:
    case QMetaType::QTime:
        return BindKind::Text;
    default:
        // Every other type, lists and maps included, is refused with an empty code.
        throw DbError(QStringLiteral("Unsupported parameter type %1").arg(QString::fromLatin1(v.typeName())));
    }
}

QString wallText(const QDateTime& dt)
{
    const QTime t = dt.time();
    // The fraction appears only when non-zero: 12:00:00.000 gives "... 12:00:00" and 12:00:00.250
    // gives "... 12:00:00.250".
    return dt.toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 wallMsecs(const QDateTime& dt)
{
    // Reads only the date and time fields, so the zone or offset of dt plays no part; dates before
    // 1970 give negative days.
    const qint64 days = QDate(1970, 1, 1).daysTo(dt.date());
    return days * msecsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime wallDateTime(qint64 msecs)
{
    // Division truncates toward zero, so negatives are floored by hand: -1 gives days 0 and rest
    // -1, then 86399999 and -1, which is 1969-12-31 23:59:59.999.
    qint64 days = msecs / msecsPerDay;
    qint64 rest = msecs % msecsPerDay;
    if (rest < 0) {
        rest += msecsPerDay;
        --days;
    }
    return QDateTime(QDate(1970, 1, 1).addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// Reads "yyyy-MM-dd[ HH:mm[:ss[.f...]]]", also with a "T" separator. Straight-line: the grids and
// the readers decode one per date cell.
qint64 parseWallMsecs(const char* s, qsizetype len, bool* ok)
{
    // Two digits at s[at], or -1.
    const auto two = [s](int at) {
        // Unsigned wraparound pushes characters below '0' above 9, so one comparison rejects all
        // non-digits.
        const unsigned a = unsigned(s[at] - '0'), b = unsigned(s[at + 1] - '0');
        return a < 10 && b < 10 ? int(a * 10 + b) : -1;
    };
    *ok = false;
    // The length checks always come before two() reads s[at + 1].
    if (len < 10 || s[4] != '-' || s[7] != '-')
        return 0;
    const int century = two(0), year = two(2), mo = two(5), d = two(8);
    // The OR is negative only when at least one field is -1.
    if ((century | year | mo | d) < 0)
        return 0;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (len > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || len < 16 || s[13] != ':')
            return 0;
        h = two(11);
        mi = two(14);
        if ((h | mi) < 0)
            return 0;
        if (len > 16) {
            if (s[16] != ':' || len < 19 || (sec = two(17)) < 0)
                return 0;
            if (len > 19 && s[19] == '.') {
                int scale = 100;
                // The scale goes 100, 10, 1 and then 0, so ".5" gives 500 and ".123456" gives 123.
                for (qsizetype k = 20; k < len && s[k] >= '0' && s[k] <= '9'; ++k, scale /= 10)
                    ms += (s[k] - '0') * scale;
            }
        }
    }
    // February allows 29 here; the leap-year test below rejects it in other years.
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || h > 23 || mi > 59 || sec > 59)
        return 0;
    const int y = century * 100 + year;
    // Gregorian rule: 1900 is not a leap year and 2000 is.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap)
        return 0;
    *ok = true;
    // "1970-01-02 00:00:01.5" gives 86400000 + 1000 + 500 = 86401500.
    return daysFromCivil(y, mo, d) * msecsPerDay + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
}

} // namespace engine
