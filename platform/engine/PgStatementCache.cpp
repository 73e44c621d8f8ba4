/*
 * Keeps the bookkeeping of which statement texts are prepared, in least-recently-used order. find
 * moves a hit to the front of entries_. seenBefore keeps a bounded recency list of key hashes, so
 * a key is prepared only on its second sight. add puts a key at the front and evicts the back once
 * capacity_ is passed. Every removal goes through drop, which queues the server name in leaving_
 * for the connection to deallocate. plannable and changesSchema classify a text only by its first
 * word.
 */
#include "PgStatementCache.h"

#include <QByteArrayView>

#include <array>

namespace engine {

namespace {

// The first word of a statement, past blanks, comments and opening parentheses.
QByteArrayView firstWord(const QByteArray& sql)
{
    const char* p = sql.constData();
    const char* end = p + sql.size();
    while (p < end) {
        // Skipping '(' lets "(SELECT ...) UNION ..." classify as a SELECT.
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '(') {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p += 2;
        } else {
            break;
        }
    }
    const char* start = p;
    // The word stops at the first non-letter, so "SELECT*" yields SELECT, while a text opening
    // with a digit or quote yields an empty word that matches no list.
    while (p < end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
        ++p;
    return start < end ? QByteArrayView(start, p - start) : QByteArrayView();
}

template <size_t N>
bool oneOf(QByteArrayView word, const std::array<const char*, N>& words)
{
    for (const char* w : words)
        if (word.compare(QByteArrayView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

PgStatementCache::PgStatementCache(int capacity, int sightings) : capacity_(capacity), sightings_(sightings) {}

bool PgStatementCache::plannable(const QByteArray& sql)
{
    static constexpr std::array<const char*, 6> words{"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "VALUES"};
    return oneOf(firstWord(sql), words);
}

bool PgStatementCache::changesSchema(const QByteArray& sql)
{
    static constexpr std::array<const char*, 3> words{"CREATE", "ALTER", "DROP"};
    return oneOf(firstWord(sql), words);
}

QByteArray PgStatementCache::find(const QByteArray& key)
{
    const auto it = byKey_.constFind(key);
    if (it == byKey_.constEnd())
        return {};
    // splice relinks the node at the front without invalidating the iterators held in byKey_.
    entries_.splice(entries_.begin(), entries_, *it);
    return (*it)->name;
}

bool PgStatementCache::seenBefore(const QByteArray& key)
{
    // Only the hash is kept, so sightings cost no copy of the key text.
    const size_t h = qHash(key);
    const auto it = seenIndex_.constFind(h);
    if (it != seenIndex_.constEnd()) {
        seen_.splice(seen_.begin(), seen_, *it);
        return true;
    }
    seen_.push_front(h);
    seenIndex_.insert(h, seen_.begin());
    // With the default of 1024, the 1025th distinct unprepared key pushes out the one seen longest
    // ago.
    if (int(seen_.size()) > sightings_) {
        seenIndex_.remove(seen_.back());
        seen_.pop_back();
    }
    return false;
}

void PgStatementCache::add(const QByteArray& key, const QByteArray& name)
{
    // A key added again first leaves, queueing its old name, so no stale node stays in entries_.
    remove(key);
    entries_.push_front({key, name});
    byKey_.insert(key, entries_.begin());
    // With capacity 256, the 257th entry evicts the back one, the least recently used.
    if (int(entries_.size()) > capacity_)
        drop(std::prev(entries_.end()));
}

void PgStatementCache::remove(const QByteArray& key, bool onServer)
{
    const auto it = byKey_.constFind(key);
    if (it != byKey_.constEnd())
        drop(*it, onServer);
}

void PgStatementCache::clear()
{
    while (!entries_.empty())
        drop(entries_.begin());
}

void PgStatementCache::drop(std::list<Entry>::iterator it, bool onServer)
{
    // onServer is false when the server no longer knows the name, so no DEALLOCATE is sent for it.
    if (onServer)
        leaving_.push_back(it->name);
    byKey_.remove(it->key);
    entries_.erase(it);
}

} // namespace engine
