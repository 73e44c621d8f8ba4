/*
 * Writes rows into one table at a time through a single prepared INSERT on the engine's SQLite
 * connection. begin() prepares it, row() binds and steps it once per row, and end() drops it. Any
 * SQLite failure becomes a DbError that carries SQLite's message and extended code.
 */
#include "SqliteBulkWriter.h"

#include <DbError.h>
#include <Dialect.h>
#include <SqliteConnection.h>

#include <sqlite3.h>

namespace plantdb {

SqliteBulkWriter::~SqliteBulkWriter()
{
    sqlite3_finalize(stmt_);
}

// Reads the message and code from the connection, so it must run straight after the failing call,
// before another call replaces them.
void SqliteBulkWriter::fail()
{
    sqlite3* db = connection_.native();
    throw engine::DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
}

void SqliteBulkWriter::begin(const QString& table, const QList<QByteArray>& columns)
{
    // Finalizes any statement left from an earlier table, so begin() may be called again without
    // end().
    end();
    const QStringList parts = table.split(u'.');
    QByteArray sql = "INSERT INTO " +
                     engine::Dialect::objectName(engine::Backend::Sqlite, parts[0], parts[1]).toUtf8() + " (" +
                     columns.join(", ") + ") VALUES (";
    // One placeholder per column: three columns give VALUES (?, ?, ?).
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += i ? ", ?" : "?";
    sql += ')';
    if (sqlite3_prepare_v3(connection_.native(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr) != SQLITE_OK)
        fail();
    columns_ = int(columns.size());
}

void SqliteBulkWriter::row(std::initializer_list<Cell> cells)
{
    Q_ASSERT(int(cells.size()) == columns_);
    int i = 1;
    char stamp[19];
    for (const Cell& c : cells) {
        switch (c.kind) {
        case Cell::Null:
            sqlite3_bind_null(stmt_, i);
            break;
        case Cell::Int:
            sqlite3_bind_int64(stmt_, i, c.i);
            break;
        case Cell::Real:
            sqlite3_bind_double(stmt_, i, c.d);
            break;
        case Cell::Text:
            sqlite3_bind_text(stmt_, i, c.t.data(), int(c.t.size()), SQLITE_TRANSIENT);
            break;
        case Cell::Time:
            formatWallSecs(c.i, stamp);
            sqlite3_bind_text(stmt_, i, stamp, 19, SQLITE_TRANSIENT);
            break;
        }
        ++i;
    }
    if (sqlite3_step(stmt_) != SQLITE_DONE)
        fail();
    // The reset keeps the prepared statement and readies it for the next row; the next row's binds
    // replace these values.
    sqlite3_reset(stmt_);
    ++rows_;
}

void SqliteBulkWriter::end()
{
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

} // namespace plantdb
