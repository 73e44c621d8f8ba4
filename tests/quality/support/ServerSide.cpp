#include "ServerSide.h"

#include <Database.h>
#include <PgConnection.h>
#include <Session.h>

#include <QThread>

ServerSide::ServerSide(engine::Database& db)
    : driver_(db.driverName()), params_(db.params()), admin_(engine::openConnection(driver_, params_))
{
}

QVariant ServerSide::scalar(const QString& sql)
{
    auto cursor = admin_->run(sql, {});
    return cursor->fetch() ? cursor->value(0) : QVariant();
}

void ServerSide::exec(const QString& sql)
{
    admin_->runScript(sql);
}

void ServerSide::dropSessions()
{
    exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                        " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    // Ended backends leave the activity list a moment later.
    for (int i = 0; i < 100 && otherSessions() > 0; ++i)
        QThread::msleep(20);
}

qint64 ServerSide::otherSessions()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity"
                                 " WHERE datname = current_database() AND pid <> pg_backend_pid()"))
        .toLongLong();
}

void ServerSide::acceptSessions(bool on)
{
    // Changed from the maintenance database: a database cannot shut itself out.
    const QString name = scalar(QStringLiteral("SELECT current_database()")).toString();
    QStringList params = params_;
    for (QString& p : params)
        if (p.startsWith(QLatin1String("SERVER NAME=")))
            p = QStringLiteral("SERVER NAME=") +
                engine::PgConnection::withDatabase(p.mid(int(qstrlen("SERVER NAME="))), QStringLiteral("postgres"));
    engine::openConnection(driver_, params)
        ->runScript(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(name, on ? "true" : "false"));
}
