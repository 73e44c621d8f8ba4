#pragma once

#include "Connection.h"

#include <QString>

#include <map>
#include <memory>

namespace engine {

// An engine session owns the connections opened in it. Hosts get a pointer to a
// connection as an opaque handle; a database component takes a handle only from
// the session that is current, as the engine it stands in for did.
class Session
{
public:
    static Session& current();
    static Session& named(const QString& name); // created on first use
    static void setCurrent(const QString& name);
    static Session* ownerOf(const Connection* handle);

    const QString& name() const { return name_; }
    Connection* adopt(std::unique_ptr<Connection> connection);
    bool owns(const Connection* handle) const;
    // Closes a connection this session owns; false when it owns no such handle.
    bool close(Connection* handle);

private:
    explicit Session(QString name) : name_(std::move(name)) {}

    QString name_;
    std::map<const Connection*, std::unique_ptr<Connection>> connections_;
};

// Opens a connection from a driver name ("SQLITE", "POSTGRESQL") and a parameter list
// of NAME=VALUE lines: SERVER NAME holds the file path (SQLite) or the libpq connection
// string (PostgreSQL); USER NAME and PASSWORD are the login.
std::unique_ptr<Connection> openConnection(const QString& driver, const QStringList& params);

// "sqlite:PATH" or a libpq URI "postgresql://..." / "postgres://...".
struct DatabaseUrl
{
    QString driver;
    QStringList params;
    static DatabaseUrl parse(const QString& url); // throws DbError on an unknown scheme
};

QString paramValue(const QStringList& params, const QString& name);

} // namespace engine
