#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Command line of erp-host.
struct HostOptions
{
    QString databaseUrl; // empty: the demo plant
    bool modal = true;
    QString screenshot; // PNG of the shown workbench, which is then closed
    QSize size;         // the workbench's size when shown; invalid: its own
    QString modulePath;
    int language = 1;
    int company = 1;
    bool testProbe = false; // test hook, see TestProbe

    // "1366x768" as a size; invalid unless both sides are whole numbers from 10 to 99999.
    static QSize parseSize(const QString& text);
    // Exits with a usage message on a bad command line.
    static HostOptions parse(const QStringList& arguments);
};
