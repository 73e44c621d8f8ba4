#include "LocalClock.h"

#include <Connection.h>

namespace module {

QDateTime LocalClock::now()
{
    return source_ ? engine::wallDateTime(source_()) : QDateTime::currentDateTime();
}

bool relogiosCompativeis(const QDateTime& server, const QDateTime& local)
{
    // Compared as wall-clock readings in whole milliseconds, so 3:00:00 is exact on both sides.
    constexpr qint64 tolerance = 3LL * 60 * 60 * 1000;
    const qint64 diff = engine::wallMsecs(local) - engine::wallMsecs(server);
    return diff >= -tolerance && diff <= tolerance;
}

} // namespace module
