#include <CrashRun.h>
#include <SoakRun.h>

#include <PlantBuilder.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class LoadTest : public testing::TestWithParam<const char*>
{
protected:
    static void log(const QString& line) { std::printf("  %s\n", line.toUtf8().constData()); }
};

// Eight workstations on overlapping selections of one plant for twenty seconds, and a shipping desk
// among their boxes: every act lands whole or is refused with a reported database error, the plant
// keeps its invariants, and the database lets out exactly the boxes that are not blocked.
TEST_P(LoadTest, eightWorkstationsAtOnceLeaveThePlantWhole)
{
    QE_SCRATCH(scratch, GetParam());
    plantdb::PlantBuilder::create({scratch.url(), 20000, 4, false});
    SoakOptions o;
    o.url = scratch.url();
    o.program = QStringLiteral(QC_LOAD_PATH);
    o.workstations = 8;
    o.seconds = 20;
    const SoakResult r = SoakRun::run(o, log);
    std::printf("  %lld operations, %.1f per second, %lld conflicts waited on, %lld run again\n",
                static_cast<long long>(r.operations), r.operationsPerSecond(),
                static_cast<long long>(r.conflictsWaited), static_cast<long long>(r.conflictsRetried));
    EXPECT_GT(r.operations, 8 * 10);
    EXPECT_GT(r.labelsChanged, 0);
    EXPECT_EQ(r.crashes, 0);
    EXPECT_EQ(r.deadlocks + r.otherErrors, 0);
    EXPECT_EQ(r.violations, 0);
    // The shipping desk beside them: free boxes left, blocked ones were kept in, and never the other way.
    std::printf("  shipping desk: %lld shipped, %lld allocated, %lld weighed, %lld refused\n",
                static_cast<long long>(r.shipped), static_cast<long long>(r.allocated),
                static_cast<long long>(r.weighed), static_cast<long long>(r.refused));
    EXPECT_GT(r.shipped + r.allocated + r.weighed, 0);
    EXPECT_GT(r.refused, 0);
    EXPECT_EQ(r.shippingViolations, 0);
    EXPECT_EQ(r.shippingErrors, 0);
}

// A writer of large blocks and releases killed ten times mid-loop: no write is found half there.
TEST_P(LoadTest, aWriterKilledMidWriteLeavesEachWriteWholeOrAbsent)
{
    QE_SCRATCH(scratch, GetParam());
    plantdb::PlantBuilder::create({scratch.url(), 20000, 5, false});
    QTemporaryDir journals;
    CrashOptions o;
    o.url = scratch.url();
    o.program = QStringLiteral(QC_LOAD_PATH);
    o.journalDir = journals.path();
    o.runs = 10;
    const CrashResult r = CrashRun::run(o, log);
    EXPECT_EQ(r.kills, 10);
    EXPECT_GT(r.writesBegun, 10);
    EXPECT_EQ(r.writerFailures, 0);
    EXPECT_EQ(r.partialWrites, 0);
    EXPECT_EQ(r.violations, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadTest, testing::ValuesIn(kBackends));

} // namespace
