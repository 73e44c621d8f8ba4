/*
 * Finds the settings file and reads the connection values. Each value comes from its environment
 * variable first and from the file's [conexao] group second. An SQLite setup without a server
 * falls back to the demo plant file.
 */
#include "ConnectionConfig.h"

#include <QSettings>
#include <QStandardPaths>

namespace session {

QString ConnectionConfig::settingsPath()
{
    // An empty QC_CONFIG counts as unset, so the default path is used.
    const QString path = qEnvironmentVariable("QC_CONFIG");
    if (!path.isEmpty())
        return path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/controle-qualidade/modulo.ini");
}

QString ConnectionConfig::demoPlantPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/controle-qualidade/demo-plant.db");
}

ConnectionConfig ConnectionConfig::load()
{
    QSettings file(settingsPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("conexao"));
    auto value = [&file](const char* env, const char* key, const QString& fallback = {}) {
        // A variable that is set but empty still takes precedence over the file.
        if (qEnvironmentVariableIsSet(env))
            return qEnvironmentVariable(env);
        return file.value(QLatin1String(key), fallback).toString();
    };
    ConnectionConfig c;
    // Upper-cased so that "sqlite" written in the file matches the SQLITE comparison below.
    c.driver = value("QC_DB_DRIVER", "driver", QStringLiteral("SQLITE")).toUpper();
    c.serverName = value("QC_DB_SERVER", "server_name");
    // Only SQLite gets a default; any other driver with no server keeps an empty name.
    if (c.serverName.isEmpty() && c.driver == QLatin1String("SQLITE"))
        c.serverName = demoPlantPath();
    c.userName = value("QC_DB_USER", "user_name");
    c.password = value("QC_DB_PASSWORD", "password");
    c.rolePassword = value("QC_ROLE_PASSWORD", "role_password");
    return c;
}

} // namespace session
