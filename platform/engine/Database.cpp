#include "Database.h"

#include "DbError.h"
#include "Query.h"
#include "Session.h"

#include <QHash>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>

namespace engine {

namespace {

// Never destroyed: a component that lives as long as the program (a host's global) is destroyed
// after every static of this library and still takes its name off the list.
QHash<QString, Database*>& aliases()
{
    static auto* map = new QHash<QString, Database*>;
    return *map;
}

QString savepointName(const QString& name)
{
    // Savepoint names come from our own code; keep them to plain identifiers anyway.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            throw DbError(QStringLiteral("Invalid savepoint name: %1").arg(name));
    if (name.isEmpty())
        throw DbError(QStringLiteral("Invalid savepoint name"));
    return name;
}

} // namespace

Database::Database(const QString& databaseName, const QString& driverName) : driver_(driverName)
{
    setDatabaseName(databaseName);
}

Database::~Database()
{
    close();
    if (!name_.isEmpty() && aliases().value(name_.toUpper()) == this)
        aliases().remove(name_.toUpper());
}

void Database::setDatabaseName(const QString& name)
{
    if (connected())
        throw DbError(QStringLiteral("Cannot rename a connected database"));
    if (!name_.isEmpty() && aliases().value(name_.toUpper()) == this)
        aliases().remove(name_.toUpper());
    name_ = name;
    if (!name_.isEmpty()) {
        Database* other = aliases().value(name_.toUpper());
        if (other && other != this)
            throw DbError(QStringLiteral("Duplicate database name '%1'").arg(name));
        aliases().insert(name_.toUpper(), this);
    }
}

Database* Database::find(const QString& alias)
{
    return aliases().value(alias.toUpper());
}

void Database::setParams(const QStringList& params)
{
    if (connected())
        throw DbError(QStringLiteral("Cannot change the parameters of a connected database"));
    params_ = params;
}

QString Database::param(const QString& name) const
{
    return paramValue(params_, name);
}

void Database::attachHandle(Connection* handle)
{
    if (!Session::current().owns(handle))
        throw DbError(QStringLiteral("Database handle owned by a different session"));
    close();
    setLink(State::HandleAttached, nullptr, handle);
}

std::unique_ptr<Connection> Database::setLink(State state, std::unique_ptr<Connection> own, Connection* borrowed)
{
    std::lock_guard lock(mutex_);
    std::swap(own_, own);
    borrowed_ = borrowed;
    state_ = state;
    return own;
}

void Database::open()
{
    if (connected())
        return;
    setLink(State::OwnConnection, openConnection(driver_, params_), nullptr);
    if (afterConnect_)
        afterConnect_(*this); // a failure leaves the connection open, as the platform did
}

void Database::registerQuery(Query* q)
{
    std::lock_guard lock(mutex_);
    queries_.insert(q);
}

void Database::unregisterQuery(Query* q)
{
    std::lock_guard lock(mutex_);
    queries_.remove(q);
}

int Database::openDatasetCount() const
{
    std::lock_guard lock(mutex_);
    return int(queries_.size());
}

void Database::closeDatasets()
{
    QSet<Query*> open;
    {
        std::lock_guard lock(mutex_);
        open = queries_;
    }
    for (Query* q : open)
        q->close();
}

void Database::close()
{
    closeDatasets();
    // A cancel that holds the lock ends before the connection goes; none starts on it after.
    setLink(State::NotConnected, nullptr, nullptr);
}

Connection& Database::connection()
{
    if (state_ == State::OwnConnection && own_->broken()) {
        // A transaction that was open went with the link: the unit that ran in it must end with
        // a rollback first, so that none of its later statements run on a new connection alone.
        if (own_->brokeInTransaction())
            throw DbError(QStringLiteral("The connection to the database server was lost during a transaction"),
                          QStringLiteral("08007"));
        close(); // renewed below: the next statement gets a fresh connection
    }
    if (!connected())
        open();
    if (state_ == State::HandleAttached && !Session::ownerOf(borrowed_)) {
        close();
        throw DbError(QStringLiteral("Database handle is closed"));
    }
    return *handle();
}

void Database::startTransaction()
{
    begin(false);
}

void Database::startSnapshot()
{
    begin(true);
}

void Database::endSnapshot()
{
    // Nothing was written: rolling back ends the read as a commit would, and copes with a lost link.
    rollback();
}

void Database::begin(bool snapshot)
{
    Connection& c = connection();
    if (c.inTransaction())
        throw DbError(QStringLiteral("A transaction is already active"));
    c.execute(snapshot && c.backend() == Backend::Postgres
                  ? QStringLiteral("START TRANSACTION ISOLATION LEVEL REPEATABLE READ")
                  : QStringLiteral("BEGIN"));
}

void Database::commit()
{
    connection().execute(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    Connection* c = state_ == State::OwnConnection ? own_.get() : nullptr;
    if (state_ == State::HandleAttached && Session::ownerOf(borrowed_))
        c = borrowed_;
    if (c && c->broken()) {
        // The server rolled back when the link went. An own connection is renewed on its next use;
        // a host's handle stays as it is, the host's to renew.
        if (state_ == State::OwnConnection)
            close();
        return;
    }
    connection().execute(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction()
{
    return connected() && connection().inTransaction();
}

void Database::savepoint(const QString& name)
{
    connection().execute(QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void Database::releaseSavepoint(const QString& name)
{
    connection().execute(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(name));
}

void Database::rollbackToSavepoint(const QString& name)
{
    connection().execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name));
}

namespace {

// The server refused the transaction only to break a lock cycle or a serialization conflict and
// rolled it back whole: the same work, run again, is expected to pass.
std::atomic<quint64> conflictRetryCount{0};

bool transientConflict(const DbError& e)
{
    return e.code() == QLatin1String("40P01") || e.code() == QLatin1String("40001");
}

} // namespace

quint64 Database::conflictRetries()
{
    return conflictRetryCount.load(std::memory_order_relaxed);
}

void Database::atomically(const std::function<void()>& work)
{
    if (!inTransaction()) {
        for (int attempt = 1;; ++attempt) {
            // On the server a unit reads one snapshot: a row another session changed since is
            // refused with a serialization conflict and the unit runs again, instead of acting on
            // a row whose reasons it read before that change.
            begin(true);
            try {
                work();
                commit();
                return;
            } catch (const DbError& e) {
                try {
                    rollback();
                } catch (...) {
                }
                if (!transientConflict(e) || attempt == conflictAttempts)
                    throw;
                conflictRetryCount.fetch_add(1, std::memory_order_relaxed);
                // A short, growing, random pause, so that the sessions that met do not meet again in step.
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    QRandomGenerator::global()->bounded(5 * attempt, 20 * attempt)));
            } catch (...) {
                try {
                    rollback();
                } catch (...) {
                }
                throw;
            }
        }
    }
    const QString sp = QStringLiteral("qe_unit_%1").arg(++savepointSerial_);
    savepoint(sp);
    try {
        work();
        releaseSavepoint(sp);
    } catch (...) {
        try {
            rollbackToSavepoint(sp);
            releaseSavepoint(sp);
        } catch (...) {
        }
        throw;
    }
}

void Database::enableRole(const QString& role, const QString& password)
{
    connection().enableRole(role, password);
}

void Database::cancelRunning()
{
    std::lock_guard lock(mutex_);
    if (Connection* c = handle())
        c->cancel();
}

} // namespace engine
