// What qc-plant create shows while it builds: plain lines on a pipe, a bar redrawn in place on a
// terminal, and on stdout only the result line scripts read.
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr qint64 kLabels = 3000;

struct QcRun
{
    int exitCode = -1;
    QByteArray out;      // stdout
    QByteArray progress; // stderr, from a pipe or a terminal
    double seconds = 0;  // wall time as the test saw it
};

// Reads what the terminal holds without waiting; false once its other end is closed.
bool drain(int master, QByteArray& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            into.append(buffer, n);
        else
            return n < 0 && errno == EAGAIN;
    }
}

// qc-plant with stdout on a pipe and stderr on a pipe or, for terminal, on a pseudo-terminal that
// passes bytes unchanged (no newline translation).
QcRun qcPlant(const QStringList& args, bool terminal)
{
    QcRun run;
    int master = -1, slave = -1;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
            return run;
        }
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    QProcess p;
    if (terminal)
        p.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(QC_PLANT_PATH), args);
    if (terminal) {
        close(slave);
        while (p.state() != QProcess::NotRunning && clock.elapsed() < 600000) {
            p.waitForFinished(20);
            drain(master, run.progress);
        }
        for (int wait = 0; wait < 1000 && drain(master, run.progress); ++wait)
            usleep(1000);
        close(master);
    } else {
        p.waitForFinished(600000);
        run.progress = p.readAllStandardError();
    }
    run.seconds = clock.elapsed() / 1000.0;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    return run;
}

QStringList createArgs(const ScratchDatabase& s)
{
    return {"create", "--db", s.url(), "--labels", QString::number(kLabels), "--seed", "3"};
}

// The phases a build goes through, in order, as the progress names them.
QStringList expectedPhases(const std::string& backend)
{
    QStringList phases{"schema",    "reference data", "documents", "labels",  "history",
                       "sequences", "triggers",       "indexes",   "analyze", "commit"};
    if (backend == "postgresql")
        phases.insert(phases.indexOf(QLatin1String("triggers")), QStringLiteral("foreign keys"));
    return phases << QStringLiteral("done");
}

// One report: percent, phase, count of total (when the phase counts), elapsed time.
const QRegularExpression
    kReport(QStringLiteral("^ *(\\d+)%  ([a-z ]+?)(?: (\\d+) of (\\d+)(?: tables)?)?  \\d\\d:\\d\\d$"));

struct Report
{
    int percent;
    QString phase;
    qint64 done = -1, total = -1;
};

// Checks what the reports must hold, whichever way they were shown: phases in order, percent
// never going back and ending at 100, counts climbing. everyTenth: no report was skipped, so each
// counted phase shows its count complete.
void checkReports(const QList<Report>& reports, const std::string& backend, bool everyTenth)
{
    ASSERT_FALSE(reports.isEmpty());
    QStringList phases;
    for (const Report& r : reports)
        if (phases.isEmpty() || phases.last() != r.phase)
            phases << r.phase;
    EXPECT_EQ(phases, expectedPhases(backend));
    for (qsizetype i = 1; i < reports.size(); ++i) {
        const Report &r = reports[i], &before = reports[i - 1];
        EXPECT_GE(r.percent, before.percent) << "report " << i;
        if (r.phase == before.phase) {
            EXPECT_GE(r.done, before.done) << "report " << i;
        } else if (everyTenth && before.total > 0) {
            // A counted phase is not left before its count is complete.
            EXPECT_EQ(before.done, before.total) << before.phase.toStdString();
        }
    }
    for (const Report& r : reports) {
        EXPECT_EQ(r.percent == 100, r.phase == QLatin1String("done")) << r.phase.toStdString() << ' ' << r.percent;
        if (r.phase == QLatin1String("labels")) {
            EXPECT_EQ(r.total, kLabels);
        }
    }
}

Report parse(const QString& text)
{
    const auto m = kReport.match(text);
    EXPECT_TRUE(m.hasMatch()) << '"' << text.toStdString() << '"';
    Report r{m.captured(1).toInt(), m.captured(2)};
    if (m.hasCaptured(3)) {
        r.done = m.captured(3).toLongLong();
        r.total = m.captured(4).toLongLong();
    }
    return r;
}

void checkResultLine(const QcRun& run)
{
    static const QRegularExpression result(QStringLiteral("^plant of %1 labels built in \\d+\\.\\d s\n$").arg(kLabels));
    EXPECT_TRUE(result.match(QString::fromUtf8(run.out)).hasMatch()) << run.out.toStdString();
}

class PlantProgressTest : public testing::TestWithParam<const char*>
{
};

TEST_P(PlantProgressTest, offATerminalItWritesPlainLinesAndQuietWritesNothing)
{
    QE_SCRATCH(scratch, GetParam());
    const QcRun run = qcPlant(createArgs(scratch), false);
    ASSERT_EQ(run.exitCode, 0) << run.progress.toStdString();
    checkResultLine(run);
    EXPECT_FALSE(run.progress.contains('\r'));
    EXPECT_FALSE(run.progress.contains('\x1b'));
    ASSERT_TRUE(run.progress.endsWith('\n'));

    QList<Report> reports;
    for (const QByteArray& line : run.progress.chopped(1).split('\n'))
        reports << parse(QString::fromUtf8(line));
    checkReports(reports, GetParam(), true);
    // The labels: where they start, then one line a tenth, not one a row.
    QList<qint64> labels;
    for (const Report& r : reports)
        if (r.phase == QLatin1String("labels"))
            labels << r.done;
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), 0);
    EXPECT_EQ(labels.last(), kLabels);
    EXPECT_GE(labels.size(), 6);
    EXPECT_LE(labels.size(), 11);
    for (qsizetype i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i], labels[i - 1]);

    const QcRun quiet = qcPlant(createArgs(scratch) + QStringList{"--replace", "--quiet"}, false);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, QByteArray());
    EXPECT_EQ(quiet.progress, QByteArray());
}

TEST_P(PlantProgressTest, onATerminalItRedrawsOneBarInPlace)
{
    QE_SCRATCH(scratch, GetParam());
    const QcRun run = qcPlant(createArgs(scratch), true);
    ASSERT_EQ(run.exitCode, 0) << run.progress.toStdString();
    checkResultLine(run);
    EXPECT_FALSE(run.progress.contains('\x1b'));
    // Every frame starts with a carriage return; only the last one ends the line.
    ASSERT_TRUE(run.progress.startsWith('\r')) << run.progress.toStdString();
    ASSERT_TRUE(run.progress.endsWith('\n')) << run.progress.toStdString();
    EXPECT_EQ(run.progress.count('\n'), 1);
    const QList<QByteArray> frames = run.progress.mid(1).chopped(1).split('\r');

    static const QRegularExpression bar(QStringLiteral("^\\[([#-]{20})\\] (.*?) *$"));
    QList<Report> reports;
    qsizetype width = 0;
    for (const QByteArray& frame : frames) {
        const auto m = bar.match(QString::fromUtf8(frame));
        ASSERT_TRUE(m.hasMatch()) << '"' << frame.toStdString() << '"';
        reports << parse(m.captured(2));
        EXPECT_EQ(m.captured(1).count(u'#'), reports.last().percent * 20 / 100) << frame.toStdString();
        // A frame shorter than the one before would leave the end of it on the screen.
        EXPECT_GE(frame.size(), width) << frame.toStdString();
        width = std::max(width, frame.size());
    }
    checkReports(reports, GetParam(), false);
    EXPECT_TRUE(frames.last().startsWith("[####################] 100%  done")) << frames.last().toStdString();
    // Each phase draws as it begins; within one, at most ten frames a second and one a second of
    // idle clock. A frame per row or per report would be far more.
    const int phases = int(expectedPhases(GetParam()).size());
    EXPECT_LE(frames.size(), phases + 11 * (run.seconds + 1)) << frames.size() << " frames in " << run.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Backends, PlantProgressTest, testing::ValuesIn(kBackends));

} // namespace
