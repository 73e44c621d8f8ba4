/*
 * Chooses the bulk writer by connection type, PostgreSQL COPY or SQLite, and formats the Time
 * cells both writers send as text.
 */
#include "BulkWriter.h"

#include "PgBulkWriter.h"
#include "SqliteBulkWriter.h"

#include <PgConnection.h>
#include <SqliteConnection.h>

namespace plantdb {

void formatWallSecs(qint64 secs, char* out)
{
    // Days to civil date (Howard Hinnant's algorithm), no time zone involved.
    qint64 days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    qint64 rem = secs - days * 86400;
    // Counting from 0000-03-01 puts the leap day last in each year; secs 0 gives year 1969, month
    // index 10, day 1, which becomes 1970-01-01.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 doe = days - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    qint64 y = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    auto put = [&out](int pos, qint64 v, int width) {
        for (int k = width - 1; k >= 0; --k, v /= 10)
            out[pos + k] = char('0' + v % 10);
    };
    put(0, y, 4);
    out[4] = '-';
    put(5, m, 2);
    out[7] = '-';
    put(8, d, 2);
    out[10] = ' ';
    put(11, rem / 3600, 2);
    out[13] = ':';
    put(14, rem / 60 % 60, 2);
    out[16] = ':';
    put(17, rem % 60, 2);
}

std::unique_ptr<BulkWriter> BulkWriter::create(engine::Connection& connection)
{
    if (auto* pg = dynamic_cast<engine::PgConnection*>(&connection))
        return std::make_unique<PgBulkWriter>(*pg);
    // Any other connection must be SQLite; a failed dynamic_cast to a reference throws
    // std::bad_cast.
    return std::make_unique<SqliteBulkWriter>(dynamic_cast<engine::SqliteConnection&>(connection));
}

} // namespace plantdb
