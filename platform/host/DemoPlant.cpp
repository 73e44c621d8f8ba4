#include "DemoPlant.h"

#include <PlantSchema.h>
#include <PlantStamp.h>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

namespace DemoPlant {

namespace {

// Large enough to make searches meaningful, small enough to build in seconds.
constexpr int kDemoLabels = 20000;

// qc-plant beside erp-host, or in its own folder of the build tree.
QString generator()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("qc-plant")), here.filePath(QStringLiteral("../database/qc-plant"))})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("qc-plant"));
}

// A plant this many days past its last day still looks current: the picture's bands and trend
// hardly move in a week.
constexpr int kMaxAgeDays = 7;

} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/controle-qualidade/demo-plant.db");
}

QString staleReason(const QString& file, const QDate& today)
{
    if (!QFileInfo::exists(file))
        return {};
    const plantdb::PlantStamp stamp = plantdb::PlantStamp::read(file);
    // An older version's tables lack what this one reads.
    if (stamp.generation != plantdb::PlantSchema::kGeneration)
        return QStringLiteral("the demo plant was built by an older version");
    // An old plant shows an empty trend and every block aged past the picture's bands.
    if (!stamp.lastDay.isValid())
        return QStringLiteral("the demo plant does not record its last day");
    if (stamp.lastDay.daysTo(today) > kMaxAgeDays)
        return QStringLiteral("the demo plant ends on %1, more than %2 days ago")
            .arg(stamp.lastDay.toString(Qt::ISODate))
            .arg(kMaxAgeDays);
    return {};
}

QString ensure(const QDate& today)
{
    const QString file = path();
    const QString url = QStringLiteral("sqlite:") + file;
    if (QFileInfo::exists(file)) {
        const QString reason = staleReason(file, today);
        if (reason.isEmpty())
            return url;
        // Kept aside, not lost.
        const QString old = file + QStringLiteral(".old");
        for (const char* side : {"", "-wal", "-shm"}) {
            QFile::remove(old + QLatin1String(side));
            QFile::rename(file + QLatin1String(side), old + QLatin1String(side));
        }
        std::fprintf(stderr, "erp-host: %s; kept as %s, building a new one\n", qPrintable(reason), qPrintable(old));
    }
    const QString program = generator();
    if (program.isEmpty())
        throw std::runtime_error("qc-plant not found: build it, or pass --db");
    QDir().mkpath(QFileInfo(file).path());
    // Built under another name and moved, so an interrupted run leaves no half plant behind.
    const QString partial = file + QStringLiteral(".partial");
    for (const char* side : {"", "-wal", "-shm"})
        QFile::remove(partial + QLatin1String(side));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {QStringLiteral("create"), QStringLiteral("--db"), QStringLiteral("sqlite:") + partial,
                        QStringLiteral("--labels"), QString::number(kDemoLabels), QStringLiteral("--seed"),
                        QStringLiteral("1"), QStringLiteral("--until"), today.toString(Qt::ISODate)});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        throw std::runtime_error("qc-plant could not create the demo plant");
    for (const char* side : {"-wal", "-shm"})
        if (QFileInfo::exists(partial + QLatin1String(side)))
            QFile::rename(partial + QLatin1String(side), file + QLatin1String(side));
    if (!QFile::rename(partial, file))
        throw std::runtime_error("cannot move the demo plant into place");
    return url;
}

} // namespace DemoPlant
