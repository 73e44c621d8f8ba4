#pragma once

#include <QString>

namespace session {

// Deployment values of the module's own connection: the site's server, its login and
// the application role's password. They live outside the code and are never shown,
// logged or written into a window.
//
// Each value is read from an environment variable first, then from the settings file
// (INI, group [conexao]); the file is $QC_CONFIG when set, otherwise
// <config dir>/controle-qualidade/modulo.ini (~/.config/... on Linux).
//
//   QC_DB_DRIVER      driver        SQLITE (default) or POSTGRESQL
//   QC_DB_SERVER      server_name   SQLite file path, or libpq connection string
//   QC_DB_USER        user_name     database login
//   QC_DB_PASSWORD    password      its password
//   QC_ROLE_PASSWORD  role_password password of the role QUARN_USER (may be empty)
//
// Without a server the module's own connection goes to the demo plant of erp-host.
struct ConnectionConfig
{
    QString driver;
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static ConnectionConfig load();
    static QString settingsPath();
    static QString demoPlantPath();
};

} // namespace session
