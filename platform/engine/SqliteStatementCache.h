#pragma once

#include <QByteArray>
#include <QHash>

#include <list>
#include <mutex>

struct sqlite3_stmt;

namespace engine {

// Compiled statements of one SQLite connection kept between runs, by their text. A statement leaves
// the cache while a cursor reads it, so a text open twice at once gets a statement of its own. Cursors
// may be closed on another thread than the one that runs the next statement, hence the lock.
class SqliteStatementCache
{
public:
    explicit SqliteStatementCache(int capacity = 256) : capacity_(capacity) {}
    ~SqliteStatementCache() { close(); }
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // A statement of the text, taken out of the cache; null when none is idle.
    sqlite3_stmt* take(const QByteArray& sql);
    // Takes back a statement its cursor is done with: reset, so that it holds no lock, and its values
    // cleared. It is finalized instead when the text already has one kept, or once the connection
    // closed; a full cache finalizes its least recently used one.
    void give(const QByteArray& sql, sqlite3_stmt* statement);
    // Finalizes every kept statement, as the connection closes; later ones are finalized when given.
    void close();
    int size() const;

private:
    struct Entry
    {
        QByteArray sql;
        sqlite3_stmt* statement;
    };

    const int capacity_;
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::list<Entry> entries_; // most recently used first
    QHash<QByteArray, std::list<Entry>::iterator> bySql_;
};

} // namespace engine
