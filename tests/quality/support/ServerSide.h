#pragma once

#include <Connection.h>

#include <QStringList>
#include <QVariant>

#include <memory>

namespace engine {
class Database;
}

// A second session on the same PostgreSQL database, standing where the server's administrator
// stands: it ends the module's sessions as a restart does, or shuts new ones out.
class ServerSide
{
public:
    explicit ServerSide(engine::Database& db);

    QVariant scalar(const QString& sql);
    void exec(const QString& sql);

    // Ends every other session of the database, as a restart does.
    void dropSessions();
    qint64 otherSessions();
    // A database that refuses new sessions stands for a server that is down.
    void acceptSessions(bool on);

private:
    QString driver_;
    QStringList params_;
    std::unique_ptr<engine::Connection> admin_;
};
