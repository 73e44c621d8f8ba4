#include "Database.h"

#include "DbError.h"
#include "Query.h"
#include "Session.h"

#include <QHash>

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
    borrowed_ = handle;
    state_ = State::HandleAttached;
}

void Database::open()
{
    if (connected())
        return;
    own_ = openConnection(driver_, params_);
    state_ = State::OwnConnection;
    if (afterConnect_)
        afterConnect_(*this); // a failure leaves the connection open, as the platform did
}

void Database::closeDatasets()
{
    const auto open = queries_;
    for (Query* q : open)
        q->close();
}

void Database::close()
{
    closeDatasets();
    own_.reset();
    borrowed_ = nullptr;
    state_ = State::NotConnected;
}

Connection& Database::connection()
{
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
    Connection& c = connection();
    if (c.inTransaction())
        throw DbError(QStringLiteral("A transaction is already active"));
    c.execute(QStringLiteral("BEGIN"));
}

void Database::commit()
{
    connection().execute(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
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

void Database::atomically(const std::function<void()>& work)
{
    if (!inTransaction()) {
        startTransaction();
        try {
            work();
            commit();
        } catch (...) {
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
        return;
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

} // namespace engine
