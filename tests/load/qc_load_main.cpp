// qc-load: many workstations writing one plant at once (soak), and a writer killed mid-write (crash).
#include "CrashRun.h"
#include "SoakRun.h"

#include <DbError.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QThread>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: qc-load soak --db URL [--workstations N] [--minutes M | --seconds S] [--independent]\n"
               "                    [--compare] [--seed S]\n"
               "       (a shipping desk runs beside the workstations, but for --independent and --compare)\n"
               "       qc-load crash --db URL [--runs N] [--journal DIR] [--restart-command CMD] [--seed S]\n"
               "--compare: independent selections, one workstation alone and then N, and their speed-up\n"
               "--restart-command: run every third kill, stops the server at once and starts it again\n",
               stderr);
    return 2;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// --name value pairs and bare --flags.
QHash<QString, QString> options(const QStringList& args, bool* ok)
{
    QHash<QString, QString> out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!args[i].startsWith(QLatin1String("--"))) {
            *ok = false;
            return out;
        }
        const QString name = args[i].mid(2);
        const bool flag = i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"));
        out[name] = flag ? QStringLiteral("1") : args[++i];
    }
    *ok = true;
    return out;
}

void report(const QString& title, const SoakResult& r, bool sqlite)
{
    print(QStringLiteral("%1: %2 operations in %3 s, %4 per second; %5 labels changed; processors %6% busy (%7 cores)")
              .arg(title)
              .arg(r.operations)
              .arg(r.seconds, 0, 'f', 1)
              .arg(r.operationsPerSecond(), 0, 'f', 1)
              .arg(r.labelsChanged)
              .arg(qRound(r.cpuBusy * 100))
              .arg(QThread::idealThreadCount()));
    print(QStringLiteral("%1: %2 %3, %4 run again after a conflict; errors %5 (deadlocks %6, other %7); crashes %8")
              .arg(title)
              .arg(sqlite ? QStringLiteral("busy waits") : QStringLiteral("conflicts waited on"))
              .arg(r.conflictsWaited)
              .arg(r.conflictsRetried)
              .arg(r.deadlocks + r.otherErrors)
              .arg(r.deadlocks)
              .arg(r.otherErrors)
              .arg(r.crashes));
    if (r.shipped + r.allocated + r.weighed + r.refused + r.shippingViolations + r.shippingErrors > 0)
        print(QStringLiteral("%1: shipping desk: %2 shipped, %3 allocated, %4 weighed; %5 blocked boxes refused;"
                             " %6 violations, %7 errors")
                  .arg(title)
                  .arg(r.shipped)
                  .arg(r.allocated)
                  .arg(r.weighed)
                  .arg(r.refused)
                  .arg(r.shippingViolations)
                  .arg(r.shippingErrors));
}

int soak(const QHash<QString, QString>& o, const QString& program)
{
    SoakOptions s;
    s.url = o.value(QStringLiteral("db"));
    s.program = program;
    s.workstations = o.value(QStringLiteral("workstations"), QStringLiteral("8")).toInt();
    s.seconds = o.contains(QStringLiteral("seconds")) ? o.value(QStringLiteral("seconds")).toInt()
                                                      : o.value(QStringLiteral("minutes"), QStringLiteral("2")).toInt() * 60;
    s.independent = o.contains(QStringLiteral("independent"));
    // The speed comparison times the quality workstations alone.
    s.shipping = !s.independent && !o.contains(QStringLiteral("compare"));
    s.seed = o.value(QStringLiteral("seed"), QStringLiteral("1")).toULongLong();
    if (s.url.isEmpty() || s.workstations < 1 || s.seconds < 1)
        return usage();
    const bool sqlite = s.url.startsWith(QLatin1String("sqlite:"));
    const auto log = [](const QString& line) { print(QStringLiteral("  ") + line); };

    SoakResult alone;
    if (o.contains(QStringLiteral("compare"))) {
        SoakOptions one = s;
        one.workstations = 1;
        one.independent = s.independent = true;
        print(QStringLiteral("one workstation alone, independent selections, %1 s").arg(one.seconds));
        alone = SoakRun::run(one, log);
        report(QStringLiteral("1 workstation"), alone, sqlite);
    }
    print(QStringLiteral("%1 workstations, %2 selections, %3 s")
              .arg(s.workstations)
              .arg(s.independent ? QStringLiteral("independent") : QStringLiteral("overlapping"))
              .arg(s.seconds));
    SoakResult all = SoakRun::run(s, log);
    report(QStringLiteral("%1 workstations").arg(s.workstations), all, sqlite);
    if (o.contains(QStringLiteral("compare")) && alone.operationsPerSecond() > 0)
        print(QStringLiteral("speed-up: %1 (operations per second of %2 workstations over one)")
                  .arg(all.operationsPerSecond() / alone.operationsPerSecond(), 0, 'f', 2)
                  .arg(s.workstations));
    const qint64 violations = all.violations + alone.violations;
    const int crashes = all.crashes + alone.crashes;
    print(QStringLiteral("soak: %1 operations, %2 violations%3")
              .arg(all.operations + alone.operations)
              .arg(violations)
              .arg(crashes ? QStringLiteral(", %1 crashes").arg(crashes) : QString()));
    return violations || crashes ? 1 : 0;
}

int crash(const QHash<QString, QString>& o, const QString& program)
{
    CrashOptions c;
    c.url = o.value(QStringLiteral("db"));
    c.program = program;
    c.runs = o.value(QStringLiteral("runs"), QStringLiteral("100")).toInt();
    c.journalDir = o.value(QStringLiteral("journal"), QDir::temp().filePath(QStringLiteral("qc-crash")));
    c.restartCommand = o.value(QStringLiteral("restart-command"));
    c.seed = o.value(QStringLiteral("seed"), QStringLiteral("1")).toULongLong();
    if (c.url.isEmpty() || c.runs < 1)
        return usage();
    const CrashResult r = CrashRun::run(c, [](const QString& line) { print(QStringLiteral("  ") + line); });
    print(QStringLiteral("%1 writes begun, %2 server restarts, %3 writers that failed by themselves")
              .arg(r.writesBegun)
              .arg(r.restarts)
              .arg(r.writerFailures));
    print(QStringLiteral("crash: %1 kills, %2 partial writes, %3 violations")
              .arg(r.kills)
              .arg(r.partialWrites)
              .arg(r.violations));
    return r.partialWrites || r.violations || r.writerFailures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    bool ok = false;
    const QHash<QString, QString> o = options(args, &ok);
    if (!ok)
        return usage();
    try {
        if (command == QLatin1String("soak"))
            return soak(o, app.applicationFilePath());
        if (command == QLatin1String("crash"))
            return crash(o, app.applicationFilePath());
        if (command == QLatin1String("writer"))
            return CrashRun::writer(o.value(QStringLiteral("db")), o.value(QStringLiteral("journal")),
                                    o.value(QStringLiteral("series")), o.value(QStringLiteral("run")).toInt(), o.value(QStringLiteral("seed")).toULongLong());
        if (command == QLatin1String("shipping"))
            return SoakRun::shippingDesk(o.value(QStringLiteral("db")), o.value(QStringLiteral("seconds")).toInt(),
                                         o.value(QStringLiteral("seed")).toULongLong());
        if (command == QLatin1String("workstation"))
            return SoakRun::workstation(o.value(QStringLiteral("db")), o.value(QStringLiteral("index")).toInt(),
                                        o.value(QStringLiteral("of")).toInt(), o.value(QStringLiteral("seconds")).toInt(),
                                        o.contains(QStringLiteral("independent")),
                                        o.value(QStringLiteral("seed")).toULongLong());
    } catch (const engine::DbError& e) {
        std::fprintf(stderr, "qc-load: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return usage();
}
