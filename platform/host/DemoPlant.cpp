#include "DemoPlant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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
    if (QFileInfo::exists(file))
        return url;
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
