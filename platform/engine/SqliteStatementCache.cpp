/*
 * Keeps idle compiled statements in a list ordered by last use, with a hash from text to list
 * position, so take and give each find an entry in one lookup. The two structures always change
 * together under the mutex. take hands a statement out and forgets it; give resets it and keeps it
 * at the front, or finalizes it; after close every given statement is finalized.
 */
#include "SqliteStatementCache.h"

#include <sqlite3.h>

namespace engine {

sqlite3_stmt* SqliteStatementCache::take(const QByteArray& sql)
{
    std::lock_guard lock(mutex_);
    const auto it = bySql_.constFind(sql);
    if (it == bySql_.constEnd())
        return nullptr;
    sqlite3_stmt* statement = (*it)->statement;
    entries_.erase(*it);
    bySql_.erase(it);
    return statement;
}

void SqliteStatementCache::give(const QByteArray& sql, sqlite3_stmt* statement)
{
    // Reset and cleared before the lock is taken, so SQLite's own work stays outside the locked
    // section.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_stmt* finalize = statement;
    {
        std::lock_guard lock(mutex_);
        if (!closed_ && !bySql_.contains(sql)) {
            entries_.push_front({sql, statement});
            bySql_.insert(sql, entries_.begin());
            finalize = nullptr;
            // With capacity 2 and two kept texts, a third distinct text goes to the front and the
            // back entry is evicted, then finalized after the lock is released.
            if (int(entries_.size()) > capacity_) {
                finalize = entries_.back().statement;
                bySql_.remove(entries_.back().sql);
                entries_.pop_back();
            }
        }
    }
    sqlite3_finalize(finalize); // a no-op on null
}

void SqliteStatementCache::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (const Entry& e : entries_)
        sqlite3_finalize(e.statement);
    entries_.clear();
    bySql_.clear();
}

int SqliteStatementCache::size() const
{
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

} // namespace engine
