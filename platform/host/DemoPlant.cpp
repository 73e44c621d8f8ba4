#include "DemoPlant.h"

#include <PlantSchema.h>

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

// The schema generation an SQLite file was built for: its header's user_version (big-endian, at
// byte 60); 0 when unreadable.
int generationOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(60))
        return 0;
    const QByteArray b = f.read(4);
    if (b.size() != 4)
        return 0;
    return (uchar(b[0]) << 24) | (uchar(b[1]) << 16) | (uchar(b[2]) << 8) | uchar(b[3]);
}

} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/controle-qualidade/demo-plant.db");
}

QString ensure()
{
    const QString file = path();
    const QString url = QStringLiteral("sqlite:") + file;
    if (QFileInfo::exists(file)) {
        if (generationOf(file) == plantdb::PlantSchema::kGeneration)
            return url;
        // Built by an older version: its tables lack what this one reads. Kept aside, not lost.
        const QString old = file + QStringLiteral(".old");
        for (const char* side : {"", "-wal", "-shm"}) {
            QFile::remove(old + QLatin1String(side));
            QFile::rename(file + QLatin1String(side), old + QLatin1String(side));
        }
        std::fprintf(stderr, "erp-host: the demo plant was built by an older version; kept as %s, building a new one\n",
                     qPrintable(old));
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
                        QStringLiteral("1")});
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
