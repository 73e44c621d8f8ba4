#include "SoakRun.h"

#include "LoadPlant.h"
#include "ShippingStation.h"
#include "Workstation.h"

#include <Database.h>
#include <DbError.h>
#include <PlantCheck.h>
#include <Session.h>
#include <SqliteConnection.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Lock waits on the server, sampled: each waiting transaction counts once however long it waits.
class LockWaitSampler
{
public:
    explicit LockWaitSampler(const QString& url)
    {
        const engine::DatabaseUrl parsed = engine::DatabaseUrl::parse(url);
        if (parsed.driver != QLatin1String("POSTGRESQL"))
            return;
        c_ = engine::openConnection(parsed.driver, parsed.params);
    }
    void sample()
    {
        if (!c_)
            return;
        auto cur = c_->run(QStringLiteral("SELECT pid || ':' || xact_start FROM pg_stat_activity"
                                          " WHERE wait_event_type = 'Lock' AND datname = current_database()"),
                           {});
        while (cur->fetch())
            seen_.insert(QString::fromUtf8(cur->utf8(0)));
    }
    qint64 waits() const { return seen_.size(); }

private:
    std::unique_ptr<engine::Connection> c_;
    QSet<QString> seen_;
};

// The machine's processor time from /proc/stat: busy and total ticks over all cores.
struct CpuTicks
{
    qint64 busy = 0;
    qint64 total = 0;
    static CpuTicks now()
    {
        QFile f(QStringLiteral("/proc/stat"));
        CpuTicks t;
        if (!f.open(QIODevice::ReadOnly))
            return t;
        const QList<QByteArray> fields = f.readLine().simplified().split(' ');
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const qint64 v = fields[i].toLongLong();
            t.total += v;
            if (i != 4 && i != 5) // idle and iowait
                t.busy += v;
        }
        return t;
    }
};

} // namespace

int SoakRun::workstation(const QString& url, int index, int of, int seconds, bool independent, quint64 seed)
{
    LoadPlant plant(url);
    Workstation::Options o;
    o.index = index;
    o.of = of;
    o.independent = independent;
    o.seed = seed;
    Workstation ws(plant, o);
    int reported = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        ws.step([&reported](const QString& text) {
            if (++reported <= 20)
                print(QStringLiteral("error %1").arg(text.simplified()));
        });
    }
    const Workstation::Tally& t = ws.tally();
    QStringList acts;
    for (int a = 0; a < Workstation::ActCount; ++a)
        acts << QStringLiteral("%1=%2").arg(QLatin1String(Workstation::actName(Workstation::Act(a)))).arg(t.done[a]);
    print(QStringLiteral("tally ops=%1 labels=%2 deadlocks=%3 errors=%4 busy=%5 retried=%6 %7")
              .arg(t.operations())
              .arg(t.labelsChanged)
              .arg(t.deadlocks)
              .arg(t.otherErrors)
              .arg(engine::SqliteConnection::busyWaits())
              .arg(engine::Database::conflictRetries())
              .arg(acts.join(u' ')));
    return 0;
}

int SoakRun::shippingDesk(const QString& url, int seconds, quint64 seed)
{
    LoadPlant plant(url);
    ShippingStation desk(plant, Workstation::Options{}.poolLabels, seed);
    int reported = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        desk.step([&reported](const QString& text) {
            if (++reported <= 20)
                print(QStringLiteral("error %1").arg(text.simplified()));
        });
        // A desk scans one box after another; the server stays mostly the quality workstations'.
        QThread::msleep(5);
    }
    const ShippingStation::Tally& t = desk.tally();
    print(QStringLiteral("shipping shipped=%1 allocated=%2 weighed=%3 refused=%4 violations=%5 errors=%6 conflicts=%7")
              .arg(t.shipped)
              .arg(t.allocated)
              .arg(t.weighed)
              .arg(t.refused)
              .arg(t.violations)
              .arg(t.errors)
              .arg(t.conflicts));
    return 0;
}

SoakResult SoakRun::run(const SoakOptions& options, const Log& log)
{
    SoakResult result;
    LockWaitSampler sampler(options.url);
    std::vector<std::unique_ptr<QProcess>> stations;
    QElapsedTimer clock;
    clock.start();
    const CpuTicks cpuBefore = CpuTicks::now();
    for (int i = 0; i < options.workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{QStringLiteral("workstation"), QStringLiteral("--db"), options.url,
                         QStringLiteral("--index"), QString::number(i), QStringLiteral("--of"),
                         QString::number(options.workstations), QStringLiteral("--seconds"),
                         QString::number(options.seconds), QStringLiteral("--seed"), QString::number(options.seed)};
        if (options.independent)
            args << QStringLiteral("--independent");
        p->start(options.program, args);
        stations.push_back(std::move(p));
    }
    if (options.shipping) { // the last process
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(options.program, {QStringLiteral("shipping"), QStringLiteral("--db"), options.url,
                                   QStringLiteral("--seconds"), QString::number(options.seconds),
                                   QStringLiteral("--seed"), QString::number(options.seed)});
        stations.push_back(std::move(p));
    }
    auto running = [&] {
        for (auto& p : stations)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running()) {
        try {
            sampler.sample();
        } catch (const engine::DbError&) {
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        for (auto& p : stations)
            p->waitForFinished(0);
    }
    result.seconds = clock.elapsed() / 1000.0;
    const CpuTicks cpuAfter = CpuTicks::now();
    if (cpuAfter.total > cpuBefore.total)
        result.cpuBusy = double(cpuAfter.busy - cpuBefore.busy) / double(cpuAfter.total - cpuBefore.total);

    static const QRegularExpression field(QStringLiteral("(\\S+)=(\\d+)"));
    qint64 busy = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        QProcess& p = *stations[i];
        const QString name = int(i) < options.workstations ? QStringLiteral("workstation %1").arg(i + 1)
                                                           : QStringLiteral("shipping desk");
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        bool tallied = false;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("error "))) {
                log(QStringLiteral("%1: %2").arg(name, line));
                continue;
            }
            QHash<QString, qint64> v;
            for (auto m = field.globalMatch(line); m.hasNext();) {
                const auto hit = m.next();
                v[hit.captured(1)] = hit.captured(2).toLongLong();
            }
            if (line.startsWith(QLatin1String("shipping "))) {
                tallied = true;
                result.shipped += v.value(QStringLiteral("shipped"));
                result.allocated += v.value(QStringLiteral("allocated"));
                result.weighed += v.value(QStringLiteral("weighed"));
                result.refused += v.value(QStringLiteral("refused"));
                result.shippingViolations += v.value(QStringLiteral("violations"));
                result.shippingErrors += v.value(QStringLiteral("errors"));
                result.conflictsRetried += v.value(QStringLiteral("conflicts"));
                log(QStringLiteral("%1: %2").arg(name, line.mid(9)));
                continue;
            }
            if (!line.startsWith(QLatin1String("tally ")))
                continue;
            tallied = true;
            result.operations += v.value(QStringLiteral("ops"));
            result.labelsChanged += v.value(QStringLiteral("labels"));
            result.deadlocks += v.value(QStringLiteral("deadlocks"));
            result.otherErrors += v.value(QStringLiteral("errors"));
            busy += v.value(QStringLiteral("busy"));
            result.conflictsRetried += v.value(QStringLiteral("retried"));
            log(QStringLiteral("%1: %2").arg(name, line.mid(6)));
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !tallied) {
            ++result.crashes;
            log(QStringLiteral("%1 failed (exit %2%3): %4")
                    .arg(name)
                    .arg(p.exitCode())
                    .arg(p.exitStatus() == QProcess::CrashExit ? QStringLiteral(", crashed") : QString())
                    .arg(QString::fromUtf8(p.readAllStandardError()).right(2000)));
        }
    }
    result.conflictsWaited = sampler.waits() + busy;

    plantdb::installServerObjects();
    const engine::DatabaseUrl parsed = engine::DatabaseUrl::parse(options.url);
    auto c = engine::openConnection(parsed.driver, parsed.params);
    result.violations = plantdb::PlantCheck::run(*c, [&log](const plantdb::Violation& v) { log(v.line()); }) +
                        result.shippingViolations;
    return result;
}
