#include "PlantStamp.h"

#include "PlantSchema.h"

#include <Connection.h>

#include <QFile>

namespace plantdb {

namespace {

// A big-endian 32-bit header field.
qint32 field(const QByteArray& header, int at)
{
    return qint32((quint32(uchar(header[at])) << 24) | (quint32(uchar(header[at + 1])) << 16) |
                  (quint32(uchar(header[at + 2])) << 8) | quint32(uchar(header[at + 3])));
}

constexpr int kUserVersion = 60, kApplicationId = 68;

} // namespace

PlantStamp PlantStamp::read(const QString& sqliteFile)
{
    PlantStamp s;
    QFile f(sqliteFile);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QByteArray header = f.read(100);
    if (header.size() < kApplicationId + 4)
        return s;
    s.generation = field(header, kUserVersion);
    const qint32 day = field(header, kApplicationId);
    s.lastDay = QDate(day / 10000, day / 100 % 100, day % 100);
    return s;
}

void PlantStamp::write(engine::Connection& c, const QDate& lastDay)
{
    const int day = lastDay.year() * 10000 + lastDay.month() * 100 + lastDay.day();
    c.runScript(QStringLiteral("PRAGMA user_version = %1; PRAGMA application_id = %2")
                    .arg(PlantSchema::kGeneration)
                    .arg(day));
}

} // namespace plantdb
