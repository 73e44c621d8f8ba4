#include "CrashRun.h"

#include "LoadPlant.h"

#include <DbError.h>
#include <PlantCheck.h>
#include <Session.h>
#include <SqliteServerObjects.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// The writer's journal: one line before each write starts ("begin"), one after it committed ("end").
// Lines reach the file at once, so a kill leaves the write in flight noted.
class Journal
{
public:
    explicit Journal(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly | QIODevice::Append); }
    void line(const QString& text)
    {
        file_.write(text.toUtf8() + '\n');
        file_.flush();
    }

private:
    QFile file_;
};

// What a begun write must have left: the rows of its act carrying its mark, all or none.
struct Expectation
{
    QString kind; // block, release, unblock
    QString mark; // the block's document, the released record's id, the unblock's opinion
    qint64 count = 0;
};

qint64 countRows(LoadPlant& plant, const Expectation& e)
{
    if (e.kind == QLatin1String("block"))
        return plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                           " WHERE BLOQUEADO = 1 AND NUMERO_DOCUMENTO = :M"),
                            {{QStringLiteral("M"), e.mark}})
            .toLongLong();
    if (e.kind == QLatin1String("release"))
        return plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                           " WHERE BLOQUEADO = 0 AND ID_BLOQUEIO_LOTE_ENTRADA = :M"),
                            {{QStringLiteral("M"), e.mark.toLongLong()}})
            .toLongLong();
    return plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA"
                                       " WHERE BLOQUEADO = 0 AND OBSERVACAO_PARECER = :M"),
                        {{QStringLiteral("M"), e.mark}})
        .toLongLong();
}

// A block's record and a release's closing belong to the same write as their history rows.
bool recordAgrees(LoadPlant& plant, const Expectation& e, qint64 rows)
{
    if (e.kind == QLatin1String("block")) {
        // A record without rows is the plant check's to find; here the rows must share one record.
        const qint64 records =
            plant.scalar(QStringLiteral("SELECT COUNT(DISTINCT B.ID_BLOQUEIO_LOTE_ENTRADA)"
                                        " FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H JOIN QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
                                        " ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA"
                                        " WHERE H.BLOQUEADO = 1 AND H.NUMERO_DOCUMENTO = :M"),
                         {{QStringLiteral("M"), e.mark}})
                .toLongLong();
        return records == (rows > 0 ? 1 : 0);
    }
    if (e.kind == QLatin1String("release")) {
        const bool closed = !plant.scalar(QStringLiteral("SELECT DATA_DESBLOQUEIO FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                                         " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :M"),
                                          {{QStringLiteral("M"), e.mark.toLongLong()}})
                                .isNull();
        // A record whose labels were all unblocked one by one before closes with no row of its own.
        return e.count == 0 || closed == (rows > 0);
    }
    return true;
}

} // namespace

int CrashRun::writer(const QString& url, const QString& journalPath, const QString& series, int run, quint64 seed)
{
    LoadPlant plant(url);
    Journal journal(journalPath);
    QRandomGenerator rng(seed * 104729 + quint64(run));
    for (int n = 1;; ++n) {
        const QString mark = QStringLiteral("CRASH %1-%2-%3").arg(series).arg(run).arg(n);
        const int kind = int(rng.bounded(3));
        if (kind == 0) {
            const QVector<qint64> labels = plant.ids(
                QStringLiteral("SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L"
                               " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                               " WHERE A.CODIGO_EMPRESA = :EMPRESA AND L.CANCELADO = 0 AND NVL(L.BLOQUEADO, 0) = 0"
                               " ORDER BY RANDOM() LIMIT %1")
                    .arg(500 + rng.bounded(2500)),
                {{QStringLiteral("EMPRESA"), plant.company}});
            journal.line(QStringLiteral("begin block %1|%2").arg(labels.size()).arg(mark));
            plant.block(labels, mark, QStringLiteral("Bloqueio de teste de queda"));
        } else if (kind == 1) {
            const QVector<qint64> records =
                plant.ids(QStringLiteral("SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                                         " WHERE DATA_DESBLOQUEIO IS NULL AND ID_BOLETIM_OCORRENCIA_DEV IS NULL"
                                         " AND NUMERO_DOCUMENTO LIKE 'CRASH %' ORDER BY RANDOM() LIMIT 1"));
            if (records.isEmpty())
                continue;
            const qint64 held =
                plant.scalar(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA V"
                                            " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = V.ID_LOTE_ENTRADA"
                                            " WHERE V.ID_BLOQUEIO_LOTE_ENTRADA = :R AND L.BLOQUEADO = 1"),
                             {{QStringLiteral("R"), records.first()}})
                    .toLongLong();
            journal.line(QStringLiteral("begin release %1|%2").arg(held).arg(records.first()));
            // Both ways a record is released: from the documents tab and from its detail.
            const QString parecer = QStringLiteral("Liberado no teste de queda");
            if (rng.bounded(2) == 0)
                plant.releaseRecords(records, parecer);
            else
                plant.releaseRecord(records.first(), parecer);
        } else {
            const QVector<qint64> labels =
                plant.ids(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA WHERE BLOQUEADO = 1"
                                         " ORDER BY RANDOM() LIMIT %1")
                              .arg(200 + rng.bounded(1000)));
            journal.line(QStringLiteral("begin unblock %1|%2").arg(labels.size()).arg(mark));
            plant.unblock(labels, mark);
        }
        journal.line(QStringLiteral("end"));
    }
}

CrashResult CrashRun::run(const CrashOptions& options, const Log& log)
{
    CrashResult result;
    QRandomGenerator rng(options.seed);
    // Marks of this series stay apart from those of an earlier one on the same plant.
    const QString series = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper();
    QDir().mkpath(options.journalDir);
    plantdb::installServerObjects();
    for (int run = 1; run <= options.runs; ++run) {
        const QString journalPath = QDir(options.journalDir).filePath(QStringLiteral("writer-%1.log").arg(run));
        QFile::remove(journalPath);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(options.program, {QStringLiteral("writer"), QStringLiteral("--db"), options.url,
                                       QStringLiteral("--journal"), journalPath, QStringLiteral("--series"), series,
                                       QStringLiteral("--run"),
                                       QString::number(run), QStringLiteral("--seed"), QString::number(options.seed)});
        writer.waitForStarted();
        QThread::msleep(300 + rng.bounded(1700));
        const bool restart = !options.restartCommand.isEmpty() && run % 3 == 0;
        if (restart) {
            // The server goes down at once under the writer, which then meets a lost connection.
            ++result.restarts;
            if (QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), options.restartCommand}) != 0)
                log(QStringLiteral("run %1: the server restart command failed").arg(run));
        }
        if (writer.state() == QProcess::Running) {
            ::kill(pid_t(writer.processId()), SIGKILL);
            ++result.kills;
        } else if (!restart) {
            ++result.writerFailures;
            log(QStringLiteral("run %1: the writer stopped by itself (exit %2)").arg(run).arg(writer.exitCode()));
        }
        writer.waitForFinished(-1);

        QFile journal(journalPath);
        journal.open(QIODevice::ReadOnly);
        QList<Expectation> begun;
        for (const QByteArray& raw : journal.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (!line.startsWith(QLatin1String("begin ")))
                continue;
            const QStringList words = line.mid(6).split(u' ');
            const QStringList countMark = words.value(1).split(u'|');
            begun << Expectation{words.value(0), line.mid(line.indexOf(u'|') + 1), countMark.value(0).toLongLong()};
        }
        result.writesBegun += begun.size();

        LoadPlant plant(options.url);
        for (const Expectation& e : begun) {
            const qint64 rows = countRows(plant, e);
            if ((rows != 0 && rows != e.count) || !recordAgrees(plant, e, rows)) {
                ++result.partialWrites;
                log(QStringLiteral("run %1: partial %2 %3: %4 of %5 rows").arg(run).arg(e.kind, e.mark).arg(rows).arg(e.count));
            }
        }
        const qint64 violations =
            plantdb::PlantCheck::run(*plant.db().handle(), [&](const plantdb::Violation& v) {
                log(QStringLiteral("run %1: %2").arg(run).arg(v.line()));
            });
        result.violations += violations;
        log(QStringLiteral("run %1: %2 writes begun, killed %3%4, %5 violations")
                .arg(run)
                .arg(begun.size())
                .arg(restart ? QStringLiteral("after a server restart") : QStringLiteral("mid-loop"))
                .arg(QString())
                .arg(violations));
    }
    return result;
}
