#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Many workstations writing one plant at once, each its own process, then the plant's check.
struct SoakOptions
{
    QString url;
    QString program; // this executable, started again as each workstation
    int workstations = 8;
    int seconds = 120;
    bool independent = false; // each workstation on its own labels and records
    bool shipping = true;     // a shipping desk beside them, leaving boxes by plain SQL
    quint64 seed = 1;
};

struct SoakResult
{
    qint64 operations = 0;
    qint64 labelsChanged = 0;
    qint64 conflictsWaited = 0; // PostgreSQL: transactions seen waiting for a lock; SQLite: busy waits
    qint64 conflictsRetried = 0; // units the server refused to break a conflict, run again
    qint64 deadlocks = 0;
    qint64 otherErrors = 0;
    int crashes = 0;       // workstations that died or exited with a failure
    qint64 violations = 0; // of the plant's check after the run, and the shipping desk's
    // The shipping desk: boxes that left, and blocked boxes the database kept in.
    qint64 shipped = 0, allocated = 0, weighed = 0, refused = 0;
    qint64 shippingViolations = 0; // a free box refused or a blocked one let out (also in violations)
    qint64 shippingErrors = 0;
    double seconds = 0;
    double cpuBusy = 0; // share of the machine's processor time busy during the run (0 to 1)
    double operationsPerSecond() const { return seconds > 0 ? operations / seconds : 0; }
};

class SoakRun
{
public:
    using Log = std::function<void(const QString&)>;
    static SoakResult run(const SoakOptions& options, const Log& log);

    // One workstation's loop, in its own process; prints its errors and, last, its tally line.
    static int workstation(const QString& url, int index, int of, int seconds, bool independent, quint64 seed);
    // The shipping desk's loop, likewise; its tally line comes last.
    static int shippingDesk(const QString& url, int seconds, quint64 seed);
};
