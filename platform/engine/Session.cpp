/*
 * Keeps a process-wide registry of named sessions, looked up by upper-case name. Each session owns
 * its connections in a map keyed by the raw pointer that is handed out as the handle. current()
 * falls back to a session named "Default" the first time it is called, and setCurrent switches to
 * a named session, creating it if needed. openConnection reads NAME=VALUE lines through paramValue
 * to build a SQLite or PostgreSQL connection, and DatabaseUrl::parse turns a URL into that driver
 * name plus a single SERVER NAME line.
 */
#include "Session.h"

#include "DbError.h"
#include "PgConnection.h"
#include "SqliteConnection.h"

#include <QHash>

namespace engine {

namespace {

struct Registry
{
    std::map<QString, std::unique_ptr<Session>> sessions;
    Session* current = nullptr;
};

Registry& registry()
{
    // A function-local static, so the registry is built on first use.
    static Registry r;
    return r;
}

} // namespace

Session& Session::named(const QString& name)
{
    auto& sessions = registry().sessions;
    const QString key = name.toUpper();
    auto it = sessions.find(key);
    if (it == sessions.end())
        it = sessions.emplace(key, std::unique_ptr<Session>(new Session(name))).first;
    return *it->second;
}

Session& Session::current()
{
    Registry& r = registry();
    if (!r.current)
        r.current = &named(QStringLiteral("Default"));
    return *r.current;
}

void Session::setCurrent(const QString& name)
{
    // std::map keeps element addresses across later insertions, so this pointer stays valid as
    // more sessions are added.
    registry().current = &named(name);
}

Session* Session::ownerOf(const Connection* handle)
{
    for (auto& [name, session] : registry().sessions)
        if (session->owns(handle))
            return session.get();
    return nullptr;
}

Connection* Session::adopt(std::unique_ptr<Connection> connection)
{
    Connection* handle = connection.get();
    connections_.emplace(handle, std::move(connection));
    return handle;
}

bool Session::owns(const Connection* handle) const
{
    return connections_.count(handle) != 0;
}

bool Session::close(Connection* handle)
{
    // Erasing the entry destroys the connection through its unique_ptr.
    return connections_.erase(handle) != 0;
}

QString paramValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines without '=' and lines with an empty name. Only the name is trimmed,
        // not the value: "USER NAME = bob" matches "USER NAME" and returns " bob".
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

std::unique_ptr<Connection> openConnection(const QString& driver, const QStringList& params)
{
    const QString d = driver.trimmed().toUpper();
    const QString server = paramValue(params, QStringLiteral("SERVER NAME"));
    const QString user = paramValue(params, QStringLiteral("USER NAME"));
    if (d == QLatin1String("SQLITE")) {
        QString path = server;
        // Strips the 7-character prefix, so "sqlite:/tmp/a.db" gives "/tmp/a.db". This covers a
        // prefix written directly into SERVER NAME, since DatabaseUrl::parse already removes it.
        if (path.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
            path = path.mid(7);
        QString login = user;
        if (login.isEmpty())
            login = qEnvironmentVariable("USER", QStringLiteral("QUARN"));
        return std::make_unique<SqliteConnection>(path, login);
    }
    if (d == QLatin1String("POSTGRESQL") || d == QLatin1String("POSTGRES"))
        return std::make_unique<PgConnection>(server, user, paramValue(params, QStringLiteral("PASSWORD")));
    throw DbError(QStringLiteral("Driver not found: %1").arg(driver));
}

DatabaseUrl DatabaseUrl::parse(const QString& url)
{
    if (url.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return {QStringLiteral("SQLITE"), {QStringLiteral("SERVER NAME=") + url.mid(7)}};
    if (url.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return {QStringLiteral("POSTGRESQL"), {QStringLiteral("SERVER NAME=") + url}};
    throw DbError(QStringLiteral("Unknown database URL scheme: %1 (use sqlite:PATH or postgresql://...)")
                      .arg(url.section(u':', 0, 0)));
}

} // namespace engine
