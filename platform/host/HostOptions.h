#pragma once

#include <QString>
#include <QStringList>

// Command line of erp-host.
struct HostOptions
{
    QString databaseUrl; // empty: the demo plant
    bool modal = true;
    QString screenshot; // PNG of the shown workbench, which is then closed
    QString modulePath;
    int language = 1;
    int company = 1;
    bool testProbe = false; // test hook, see TestProbe

    // Exits with a usage message on a bad command line.
    static HostOptions parse(const QStringList& arguments);
};
