#pragma once

#include <QByteArray>
#include <QHash>

#include <list>
#include <vector>

namespace engine {

// Which statement texts one PostgreSQL connection keeps prepared on the server, and under which
// names. Only the bookkeeping: the connection talks to the server. A text is prepared on its second
// sight, not its first: most texts the module runs come back (the same lookup for every scan), but a
// search with a rare set of filters is run once and would only hold a plan on the server.
class PgStatementCache
{
public:
    explicit PgStatementCache(int capacity = 256, int sightings = 1024);

    // Whether the text is worth preparing: statements the server plans. Session, transaction and
    // schema commands are planned by nobody and run as they are.
    static bool plannable(const QByteArray& sql);
    // Whether the text changes the schema: plans of this session may then describe old columns.
    static bool changesSchema(const QByteArray& sql);

    // The name of the key's prepared statement, empty when it has none; marks it recently used.
    QByteArray find(const QByteArray& key);
    // Notes a sight of a key that has no prepared statement; true when it was seen before.
    bool seenBefore(const QByteArray& key);
    // A name no statement of this connection had before.
    QByteArray newName() { return "qe_" + QByteArray::number(++serial_); }
    // The key's statement, now prepared under the name. When that makes one too many, the least
    // recently used one leaves and its name waits in toDeallocate().
    void add(const QByteArray& key, const QByteArray& name);
    // The key's statement can no longer be used; its name waits in toDeallocate() when the server
    // still holds it.
    void remove(const QByteArray& key, bool onServer = true);
    // Every statement goes, as after a change of the schema.
    void clear();

    int size() const { return int(byKey_.size()); }
    // Names of statements still prepared on the server that no key uses any more.
    const std::vector<QByteArray>& toDeallocate() const { return leaving_; }
    void deallocated() { leaving_.clear(); }

private:
    struct Entry
    {
        QByteArray key;
        QByteArray name;
    };
    void drop(std::list<Entry>::iterator it, bool onServer = true);

    int capacity_;
    int sightings_;
    quint64 serial_ = 0;
    std::list<Entry> entries_; // most recently used first
    QHash<QByteArray, std::list<Entry>::iterator> byKey_;
    // Hashes of keys seen once: a collision only prepares a text one sight early.
    std::list<size_t> seen_; // most recent first
    QHash<size_t, std::list<size_t>::iterator> seenIndex_;
    std::vector<QByteArray> leaving_;
};

} // namespace engine
