#pragma once

#include "Connection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class Query;

// The connection component every query names by its alias. It either borrows a
// host's handle (never closing it) or opens a connection of its own on the first
// query, from its parameter list, and then runs its after-connect handler.
class Database
{
public:
    enum class State { NotConnected, HandleAttached, OwnConnection };

    explicit Database(const QString& databaseName = {}, const QString& driverName = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The alias queries use; compared without case.
    const QString& databaseName() const { return name_; }
    void setDatabaseName(const QString& name);
    static Database* find(const QString& alias);

    const QString& driverName() const { return driver_; }
    void setDriverName(const QString& driver) { driver_ = driver; }

    const QStringList& params() const { return params_; }
    // Refused while connected, as the parameters of a live connection cannot change.
    void setParams(const QStringList& params);
    QString param(const QString& name) const;

    void setAfterConnect(std::function<void(Database&)> handler) { afterConnect_ = std::move(handler); }

    State state() const { return state_; }
    bool connected() const { return state_ != State::NotConnected; }
    // Borrows a host connection; the handle must belong to the current engine session.
    void attachHandle(Connection* handle);
    Connection* handle() const { return state_ == State::HandleAttached ? borrowed_ : own_.get(); }
    void open();  // own connection from the parameter list, then the after-connect handler
    void close(); // closes open queries; drops an own connection, leaves a host's handle open
    void closeDatasets();
    int openDatasetCount() const;

    // The live connection, connecting by itself when needed.
    Connection& connection();

    void startTransaction();
    // A read of several statements that all see the data of one moment (repeatable read on
    // PostgreSQL; a SQLite transaction always does). endSnapshot ends it, also after a lost link.
    void startSnapshot();
    void endSnapshot();
    void commit();
    void rollback();
    bool inTransaction();
    void savepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    // Runs work all-or-nothing: in its own transaction, or in a savepoint when one is already open.
    // In its own transaction (repeatable read on PostgreSQL), work that the server refused to break
    // a deadlock or a serialization conflict is run again, up to conflictAttempts times in all;
    // work must then be repeatable.
    void atomically(const std::function<void()>& work);
    static constexpr int conflictAttempts = 10;
    // Units of this process run again after such a refusal.
    static quint64 conflictRetries();

    void enableRole(const QString& role, const QString& password);
    // Stops the statement running on the live connection; safe from any thread, a no-op when not
    // connected (see Connection::cancel).
    void cancelRunning();

private:
    void begin(bool snapshot); // snapshot: repeatable read on PostgreSQL
    friend class Query;
    // Queries open and close on a worker (a list streaming in) as well as on the window's thread.
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    // Sets the live connection; the one it replaces is handed back, to be closed outside the lock.
    std::unique_ptr<Connection> setLink(State state, std::unique_ptr<Connection> own, Connection* borrowed);

    QString name_;
    QString driver_;
    QStringList params_;
    std::function<void(Database&)> afterConnect_;
    State state_ = State::NotConnected;
    Connection* borrowed_ = nullptr;
    std::unique_ptr<Connection> own_;
    QSet<Query*> queries_;
    // Guards queries_, and the link against cancelRunning() from another thread: the link is only
    // replaced by the thread that uses the component, but read under this lock by a canceller.
    mutable std::mutex mutex_;
    int savepointSerial_ = 0;
};

} // namespace engine
