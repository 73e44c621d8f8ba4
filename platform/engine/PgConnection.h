#pragma once

#include "Connection.h"
#include "PgStatementCache.h"

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_cancel PGcancel;
typedef struct pg_result PGresult;

namespace engine {

class PgCursor;

class PgConnection : public Connection
{
public:
    // conninfo: a libpq URI or key=value string; user and password override it when not empty.
    PgConnection(const QString& conninfo, const QString& user, const QString& password);
    ~PgConnection() override;

    Backend backend() const override { return Backend::Postgres; }
    std::unique_ptr<Cursor> run(const QString& sql, const QVector<QVariant>& values) override;
    void runScript(const QString& sql) override;
    bool inTransaction() const override;
    void enableRole(const QString& role, const QString& password) override;
    bool broken() const override;
    bool brokeInTransaction() const override { return broken() && inTransactionBefore_; }
    void cancel() override;

    PGconn* native() const { return conn_; }

    // A libpq connection string or URI rewritten as a URI naming another database;
    // empty when the string cannot be parsed.
    static QString withDatabase(const QString& conninfo, const QString& dbname);

private:
    friend class PgCursor;
    // Rows are streamed one at a time; a new command first parks the rest of the
    // streaming result in its cursor, so several queries can be open at once.
    void parkStreaming();
    // Called before each command: whether it runs inside a transaction, for when the link goes.
    void noteTransactionState();
    // Sends the statement, by its prepared name when it has one, rows coming one at a time; returns
    // the first result.
    PGresult* start(const QByteArray& text, const QByteArray& name, const std::vector<unsigned>& types,
                     const std::vector<const char*>& values);
    // Prepares the text on the server under a new name kept for the key; throws when the server
    // refuses it.
    QByteArray prepare(const QByteArray& key, const QByteArray& text, const std::vector<unsigned>& types);
    // Drops the statements that left the cache from the server, once no transaction is open.
    void deallocateLeaving();

    PGconn* conn_ = nullptr;
    PGcancel* cancel_ = nullptr; // taken once at connect, so that another thread can cancel
    // A query read to its end may be closed on another thread than the one that runs the next
    // statement (a window's query while a worker streams a list): its cursor leaves this list under
    // a lock and only compares itself with the streaming one.
    std::atomic<PgCursor*> streaming_{nullptr};
    std::mutex cursorsMutex_;
    std::set<PgCursor*> cursors_;
    bool inTransactionBefore_ = false;
    PgStatementCache statements_;
};

} // namespace engine
