#pragma once

#include <QDate>
#include <QString>

namespace engine {
class Connection;
}

namespace plantdb {

// What an SQLite plant says of itself in its file header, readable without opening it: the schema
// generation it was built for (user_version) and its last day (application_id, as YYYYMMDD).
struct PlantStamp
{
    int generation = 0; // 0: not a plant file, or unreadable
    QDate lastDay;      // invalid when not recorded

    static PlantStamp read(const QString& sqliteFile);
    // Records the current generation and `lastDay` on an SQLite plant's connection.
    static void write(engine::Connection& c, const QDate& lastDay);
};

} // namespace plantdb
