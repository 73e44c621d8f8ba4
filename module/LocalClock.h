#pragma once

#include <QDateTime>

namespace module {

// The local clock the workbench compares with the server's; replaceable so that the
// comparison can be exercised at its exact boundaries.
class LocalClock
{
public:
    using Source = long long (*)(); // wall-clock milliseconds since 1970-01-01 00:00

    static QDateTime now();
    static void setSource(Source source) { source_ = source; }

private:
    static inline Source source_ = nullptr;
};

// True when local lies within 3 hours of server on either side, both ends included.
bool relogiosCompativeis(const QDateTime& server, const QDateTime& local);

} // namespace module
