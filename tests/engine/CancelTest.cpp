// Stopping a running statement from another thread, as a window's "Cancelar" does while a worker
// reads the rows: the statement fails as cancelled, and the connection serves the next one. A cancel
// is safe while the component connects or closes, and queries open and close on two threads at once.
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

using namespace engine;

namespace {

class CancelTest : public testing::TestWithParam<const char*>
{
protected:
    // Hours of work on either backend: without a working cancel the test never ends.
    static QString endlessSql(Database& db)
    {
        return db.connection().backend() == Backend::Postgres
                   ? QStringLiteral("SELECT SUM(g) FROM generate_series(CAST(1 AS bigint), 100000000000) g")
                   : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s"
                                    " WHERE n < 100000000000) SELECT SUM(n) FROM s");
    }
    // Rows come out one by one as they are made, so the stream is open when the cancel arrives.
    static QString endlessRowsSql()
    {
        return QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s"
                              " WHERE n < 100000000000) SELECT n FROM s");
    }
    static qint64 scalar(Database& db, const QString& sql)
    {
        Query q(db);
        q.setSql(sql);
        q.open();
        return q.value(0).toLongLong();
    }
};

// Keeps cancelling until told to stop: the statement may not have reached the server yet when the
// first request goes out, and a request to an idle connection is dropped.
class Canceller
{
public:
    explicit Canceller(Database& db, int pauseMs = 50) : thread_([this, &db, pauseMs] {
        while (!stop_) {
            QThread::msleep(pauseMs);
            db.cancelRunning();
        }
    }) {}
    ~Canceller()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_P(CancelTest, aStatementStillWorkingBeforeItsFirstRowStopsAndTheConnectionServesTheNext)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    bool cancelled = false;
    {
        Canceller canceller(*db);
        try {
            scalar(*db, endlessSql(*db));
        } catch (const DbError& e) {
            cancelled = e.cancelled();
            EXPECT_TRUE(cancelled) << e.code().toStdString() << " " << e.message().toStdString();
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 41 + 1")), 42);
}

TEST_P(CancelTest, aStreamStopsBetweenRowsAndTheConnectionServesTheNext)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query q(*db);
    q.setSql(endlessRowsSql());
    q.open();
    qint64 rows = 0;
    bool cancelled = false;
    {
        Canceller canceller(*db);
        try {
            for (; !q.eof(); q.next())
                ++rows;
        } catch (const DbError& e) {
            cancelled = e.cancelled();
            EXPECT_TRUE(cancelled) << e.code().toStdString() << " " << e.message().toStdString();
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_GT(rows, 0);
    q.close();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 41 + 1")), 42);
}

// A text the connection already keeps compiled (prepared on the server) stops as any other, and
// runs again with its next values.
TEST_P(CancelTest, aKeptStatementStopsAndRunsAgain)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query q(*db);
    q.setSql(db->connection().backend() == Backend::Postgres
                 ? QStringLiteral("SELECT SUM(g) FROM generate_series(CAST(1 AS bigint), :N) g")
                 : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < :N)"
                                  " SELECT SUM(n) FROM s"));
    const auto sumTo = [&](qint64 n) {
        q.setParam(QStringLiteral("N"), n);
        q.open();
        const qint64 sum = q.value(0).toLongLong();
        q.close();
        return sum;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sumTo(10 + i), (10 + i) * (11 + i) / 2);
    bool cancelled = false;
    {
        Canceller canceller(*db);
        try {
            sumTo(100000000000);
        } catch (const DbError& e) {
            cancelled = e.cancelled();
            EXPECT_TRUE(cancelled) << e.code().toStdString() << " " << e.message().toStdString();
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(sumTo(100), 5050);
}

TEST_P(CancelTest, aCancelOnAnIdleConnectionDoesNotStopTheNextStatement)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 1")), 1);
    db->cancelRunning();
    QThread::msleep(200);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 UNION ALL SELECT 2) x")), 2);
    Database never(QStringLiteral("NeverConnected"));
    never.cancelRunning();
    EXPECT_FALSE(never.connected());
}

// "Cancelar" may come while the component replaces its link: the link it reaches stays alive until
// the cancel is through, and a cancel that arrives stops at most the statement then running.
TEST_P(CancelTest, aCancelWhileTheComponentConnectsAndClosesIsSafe)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    int answered = 0, stopped = 0;
    {
        Canceller canceller(*db, 2);
        for (int i = 0; i < 100; ++i) {
            try {
                answered += scalar(*db, QStringLiteral("SELECT 1")) == 1;
            } catch (const DbError& e) {
                ASSERT_TRUE(e.cancelled()) << e.code().toStdString() << " " << e.message().toStdString();
                ++stopped;
            }
            db->close();
        }
    }
    EXPECT_EQ(answered + stopped, 100);
    EXPECT_GT(answered, 0);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 41 + 1")), 42);
}

// A worker opens and closes its queries while the window's thread opens and closes its own on the
// same component: the component's list of open queries stays whole. One statement runs at a time on
// the link, as in the program; registering and closing overlap.
TEST_P(CancelTest, queriesOpenAndCloseOnTwoThreadsAtOnce)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query held(*db);
    held.setSql(QStringLiteral("SELECT 7 UNION ALL SELECT 8"));
    held.open();
    std::mutex link;
    const auto openAndClose = [&] {
        for (int i = 0; i < 1500; ++i) {
            Query q(*db);
            q.setSql(QStringLiteral("SELECT 1 UNION ALL SELECT 2"));
            {
                std::lock_guard lock(link);
                q.open();
                while (!q.eof())
                    q.next();
            }
            q.close();
        }
    };
    std::thread worker(openAndClose);
    openAndClose();
    worker.join();
    EXPECT_EQ(db->openDatasetCount(), 1);
    EXPECT_EQ(held.value(0).toInt(), 7);
    db->closeDatasets();
    EXPECT_FALSE(held.isOpen());
    EXPECT_EQ(db->openDatasetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, CancelTest, testing::ValuesIn(kBackends));

} // namespace
