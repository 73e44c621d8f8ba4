#include <DemoPlant.h>
#include <PlantSchema.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// An SQLite header of the given user_version and application_id, as far as the demo plant reads it.
void writeHeader(const QString& file, qint32 generation, qint32 lastDay)
{
    QByteArray header(100, '\0');
    header.replace(0, 15, "SQLite format 3");
    for (const auto& [at, value] : {std::pair{60, generation}, std::pair{68, lastDay}})
        for (int i = 0; i < 4; ++i)
            header[at + i] = char(quint32(value) >> (24 - 8 * i));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(header);
}

// The demo plant serves while its last day is at most a week old and was built by this version;
// "today" is given, so the rule is checked on every side of the week whatever the clock says.
TEST(DemoPlantStaleness, aPlantIsBuiltAnewWhenOlderThanAWeekOrOfAnOlderVersion)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo-plant.db"));
    const QDate lastDay(2026, 12, 10);
    const int current = plantdb::PlantSchema::kGeneration;
    const struct
    {
        const char* what;
        qint32 generation, stamped;
        QDate today;
        const char* reason; // "" when the plant serves as it is
    } cases[] = {
        {"built today", current, 20261210, lastDay, ""},
        {"a week old", current, 20261210, lastDay.addDays(7), ""},
        {"eight days old", current, 20261210, lastDay.addDays(8), "ends on 2026-12-10, more than 7 days ago"},
        {"a year old", current, 20261210, lastDay.addYears(1), "more than 7 days ago"},
        {"the clock set back", current, 20261210, lastDay.addDays(-30), ""},
        {"no last day recorded", current, 0, lastDay, "does not record its last day"},
        {"an older version", current - 1, 20261210, lastDay, "built by an older version"},
    };
    EXPECT_EQ(DemoPlant::staleReason(file, lastDay), QString()) << "no plant yet: nothing to set aside";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeHeader(file, c.generation, c.stamped);
        const QString reason = DemoPlant::staleReason(file, c.today);
        if (*c.reason)
            EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        else
            EXPECT_EQ(reason, QString());
    }
}

} // namespace
