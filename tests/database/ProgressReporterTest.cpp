/*
 * Runs ProgressReporter against a memory stream and compares what it writes with the exact text
 * expected, elapsed times masked. The reporter is given weighted phases through start and is then
 * driven with begin, advance and finish. The tests check how the weights turn into percentages,
 * including a phase that begin skips over. They check that a reporter destroyed mid-phase still
 * ends its line. They also check that in Bar style each frame is blanked out to the width of the
 * longest earlier frame.
 */
#include <ProgressReporter.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

using plantdb::ProgressReporter;

namespace {

// A stream into memory, read back after the reporter has written to it.
class Capture
{
public:
    // data_ and size_ are declared before file_, so their initializers run first; open_memstream
    // then sets them through the pointers, and a later default initialization cannot wipe what it
    // set.
    Capture() : file_(open_memstream(&data_, &size_)) {}
    ~Capture()
    {
        // The stream is closed before the buffer is freed, because closing updates data_ and size_
        // one last time; free on a null data_ does nothing.
        if (file_)
            std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() const { return file_; }
    // What was written, the elapsed times masked.
    QByteArray text()
    {
        // Flushing first makes data_ and size_ cover everything written so far.
        std::fflush(file_);
        // Any two-digit pair around a colon becomes mm:ss, so elapsed times compare equal however
        // long the run took; the percentages have no colon and stay as they are.
        static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d"));
        return QString::fromUtf8(data_, qsizetype(size_)).replace(time, QStringLiteral("mm:ss")).toUtf8();
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

// The weights add up to 10, so each unit is 10 percent. The third field is the unit written after
// the count, as in 0 of 4 tables.
const QList<ProgressReporter::Phase> kPhases = {
    {QStringLiteral("schema"), 1, {}},
    {QStringLiteral("labels"), 3, {}},
    {QStringLiteral("foreign keys"), 4, {}}, // skipped below: counts as done
    {QStringLiteral("history"), 2, QStringLiteral("tables")},
};

TEST(ProgressReporter, weighsEachPhaseAndCountsASkippedOneAsDone)
{
    Capture out;
    {
        ProgressReporter progress(ProgressReporter::Style::Lines, out.file());
        progress.start(kPhases);
        // Phase 0 is begun without a total, so its line has no count. Phase 1 is begun with 200.
        progress.begin(0);
        progress.begin(1, 200);
        for (qint64 done = 1; done <= 200; ++done)
            progress.advance(done);
        // Jumping from phase 1 to phase 3 leaves phase 2 without a begin.
        progress.begin(3, 4);
        progress.advance(2);
        progress.finish();
    }
    // Of 10: schema 1, labels 3, the skipped foreign keys 4, history 2.
    EXPECT_EQ(out.text(), "  0%  schema  mm:ss\n"
                          " 10%  labels 0 of 200  mm:ss\n"
                          " 13%  labels 20 of 200  mm:ss\n"
                          " 16%  labels 40 of 200  mm:ss\n"
                          " 19%  labels 60 of 200  mm:ss\n"
                          " 22%  labels 80 of 200  mm:ss\n"
                          " 25%  labels 100 of 200  mm:ss\n"
                          " 28%  labels 120 of 200  mm:ss\n"
                          " 31%  labels 140 of 200  mm:ss\n"
                          " 34%  labels 160 of 200  mm:ss\n"
                          " 37%  labels 180 of 200  mm:ss\n"
                          " 40%  labels 200 of 200  mm:ss\n"
                          " 80%  history 0 of 4 tables  mm:ss\n"
                          " 90%  history 2 of 4 tables  mm:ss\n"
                          "100%  done  mm:ss\n");
}

TEST(ProgressReporter, aJobThatStopsHalfWayLeavesNoLineOpen)
{
    // Both styles are run, because Bar rewrites one line with carriage returns while Lines writes
    // whole lines.
    for (const auto style : {ProgressReporter::Style::Bar, ProgressReporter::Style::Lines}) {
        Capture out;
        {
            ProgressReporter progress(style, out.file());
            progress.start(kPhases);
            progress.begin(1, 200);
            progress.advance(100);
        }
        const QByteArray text = out.text();
        // The reporter is destroyed without finish; its output must end with exactly one newline
        // and must never claim 100%.
        EXPECT_TRUE(text.endsWith('\n')) << text.toStdString();
        EXPECT_FALSE(text.endsWith("\n\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("100%")) << text.toStdString();
    }
}

TEST(ProgressReporter, aShorterFrameBlanksOutTheRestOfTheLongerOne)
{
    Capture out;
    {
        ProgressReporter progress(ProgressReporter::Style::Bar, out.file());
        progress.start(kPhases);
        progress.begin(1, 200);
        progress.begin(0);
        progress.finish();
    }
    // Each frame is written after a carriage return and the last is followed by a newline, so
    // mid(1) drops the first return, chopped(1) drops the newline, and the split yields the
    // frames.
    const QList<QByteArray> frames = out.text().mid(1).chopped(1).split('\r');
    ASSERT_EQ(frames.size(), 3);
    // The bar holds 20 cells, so 10% fills 2 of them.
    const QByteArray first = "[##------------------]  10%  labels 0 of 200  mm:ss";
    const QByteArray second = "[--------------------]   0%  schema  mm:ss";
    const QByteArray last = "[####################] 100%  done  mm:ss";
    EXPECT_EQ(frames[0], first);
    // A shorter frame is padded with spaces to the length of the longest frame written so far, so
    // no leftover characters of that frame stay on screen; the final frame is padded to the same
    // width.
    EXPECT_EQ(frames[1], second + QByteArray(first.size() - second.size(), ' '));
    EXPECT_EQ(frames[2], last + QByteArray(first.size() - last.size(), ' '));
}

} // namespace
