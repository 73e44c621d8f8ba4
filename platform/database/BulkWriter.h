#pragma once

#include <Connection.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>

namespace plantdb {

// One value of a bulk row. Date-times are wall-clock seconds since 1970-01-01.
struct Cell
{
    enum Kind { Null, Int, Real, Text, Time } kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArrayView t;
};

inline Cell nul()
{
    return {};
}
inline Cell num(qint64 v)
{
    return {Cell::Int, v, 0, {}};
}
inline Cell real(double v)
{
    return {Cell::Real, 0, v, {}};
}
inline Cell txt(QByteArrayView v)
{
    return {Cell::Text, 0, 0, v};
}
inline Cell when(qint64 wallSecs)
{
    return {Cell::Time, wallSecs, 0, {}};
}
// Zero or a negative id stands for "none" in the generator's own arrays.
inline Cell ref(qint64 id)
{
    return id > 0 ? num(id) : nul();
}

// "yyyy-MM-dd HH:mm:ss" of wall-clock seconds, written into out (19 characters).
void formatWallSecs(qint64 secs, char* out);

// Loads rows into one table after another, as fast as the backend allows:
// one prepared statement reused on SQLite, COPY FROM STDIN on PostgreSQL.
// Values always travel apart from the statement text.
class BulkWriter
{
public:
    static std::unique_ptr<BulkWriter> create(engine::Connection& connection);
    virtual ~BulkWriter() = default;

    // table as SCHEMA.NAME; columns in the order of each row's cells.
    virtual void begin(const QString& table, const QList<QByteArray>& columns) = 0;
    virtual void row(std::initializer_list<Cell> cells) = 0;
    virtual void end() = 0;

    qint64 rowsWritten() const { return rows_; }

protected:
    qint64 rows_ = 0;
};

} // namespace plantdb
