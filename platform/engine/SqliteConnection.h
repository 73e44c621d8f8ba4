#pragma once

#include "Connection.h"
#include "SqliteStatementCache.h"

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteConnection : public Connection
{
public:
    // Opens (creating when missing) one database file in WAL mode.
    SqliteConnection(const QString& path, const QString& userName);
    ~SqliteConnection() override;

    Backend backend() const override { return Backend::Sqlite; }
    std::unique_ptr<Cursor> run(const QString& sql, const QVector<QVariant>& values) override;
    void runScript(const QString& sql) override;
    bool inTransaction() const override;
    void enableRole(const QString&, const QString&) override {}
    void cancel() override;

    sqlite3* native() const { return db_; }
    const QByteArray& userName() const { return user_; }

    // Run on every SQLite connection the engine opens, after its own set-up:
    // the plant database registers its server-side functions this way.
    static void addConnectionHook(std::function<void(sqlite3*)> hook);
    // Times this process found a database file locked by another writer and waited for it.
    static quint64 busyWaits();

private:
    sqlite3* db_ = nullptr;
    QByteArray user_;
    // Shared with the cursors, which give their statements back even after the connection closed.
    std::shared_ptr<SqliteStatementCache> statements_ = std::make_shared<SqliteStatementCache>();
    // The sequence step and the read of its new value, prepared once: a mass insert takes one value per row.
    sqlite3_stmt* nextval_ = nullptr;
    sqlite3_stmt* currval_ = nullptr;
    friend struct SequenceStep;
};

} // namespace engine
