/*
 * Checks Database transactions on each backend: commit and rollback, atomically as a nested unit
 * inside an outer transaction or on its own as all-or-nothing, backend error codes in DbError, and
 * a Postgres-only deadlock that must be retried without an error. SetUp opens a fresh scratch
 * database with a table t for every test, or skips the test when the backend is not available.
 * insert and ids write and read t through Query on db_.
 */
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine;

namespace {

class TransactionTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!scratch_->available())
            GTEST_SKIP();
        db_ = scratch_->component();
        db_->connection().runScript("CREATE TABLE t (id integer primary key, txt varchar(20))");
    }

    void insert(int id)
    {
        Query q(*db_);
        q.setSql("INSERT INTO t (id) VALUES (:ID)");
        q.setParam("ID", id);
        q.execute();
    }

    QList<qint64> ids()
    {
        Query q(*db_);
        q.setSql("SELECT id FROM t ORDER BY id");
        QList<qint64> out;
        for (q.open(); !q.eof(); q.next())
            out << q.field("id").toLongLong();
        return out;
    }

    // Members are destroyed in reverse order, so db_ goes before the scratch database it was taken
    // from.
    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<Database> db_;
};

TEST_P(TransactionTest, commitKeepsAndRollbackDrops)
{
    db_->startTransaction();
    EXPECT_TRUE(db_->inTransaction());
    insert(1);
    db_->commit();
    EXPECT_FALSE(db_->inTransaction());
    db_->startTransaction();
    insert(2);
    db_->rollback();
    EXPECT_EQ(ids(), (QList<qint64>{1}));
    // outside a transaction each statement commits on its own: seen from another connection
    insert(3);
    // A second component reads the table after insert(3), which ran outside a transaction; it sees
    // ids 1 and 3, a count of 2.
    auto other = scratch_->component("Other");
    Query q(*other);
    q.setSql("SELECT COUNT(*) FROM t");
    q.open();
    EXPECT_EQ(q.value(0).toLongLong(), 2);
}

TEST_P(TransactionTest, failingSavepointLeavesOuterWorkIntact)
{
    db_->startTransaction();
    insert(1);
    // The duplicate id makes atomically throw DbError and undo insert(2), while the outer row 1
    // stays, leaving {1, 3} after commit.
    EXPECT_THROW(db_->atomically([&] {
        insert(2);
        insert(1); // unique violation inside the unit
    }),
                 DbError);
    insert(3); // the outer transaction is still usable
    db_->commit();
    EXPECT_EQ(ids(), (QList<qint64>{1, 3}));
}

TEST_P(TransactionTest, atomicUnitWithoutOuterTransactionIsAllOrNothing)
{
    // The body's own exception type comes through, both inserts are undone, and no transaction is
    // left open afterwards.
    EXPECT_THROW(db_->atomically([&] {
        insert(5);
        insert(6);
        throw std::runtime_error("falha no meio");
    }),
                 std::runtime_error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_TRUE(ids().isEmpty());
    db_->atomically([&] { insert(7); });
    EXPECT_EQ(ids(), (QList<qint64>{7}));
}

TEST_P(TransactionTest, errorsCarryTheBackendsCodeAndText)
{
    insert(1);
    const bool pg = db_->connection().backend() == Backend::Postgres;
    try {
        insert(1);
        FAIL();
    } catch (const DbError& e) {
        // 23505 is the Postgres SQLSTATE for a unique violation; 1555 is SQLite's extended code
        // for a primary key constraint.
        EXPECT_EQ(e.code(), pg ? QStringLiteral("23505") : QStringLiteral("1555")); // unique / primary key
        EXPECT_TRUE(pg ? e.message().startsWith("duplicate key value violates unique constraint")
                       : e.message() == QStringLiteral("UNIQUE constraint failed: t.id"))
            << e.message().toStdString();
    }
    try {
        Query q(*db_);
        q.setSql("SELEKT 1");
        q.open();
        FAIL();
    } catch (const DbError& e) {
        // 42601 is the Postgres SQLSTATE for a syntax error; 1 is SQLite's generic error code.
        EXPECT_EQ(e.code(), pg ? QStringLiteral("42601") : QStringLiteral("1"));
        EXPECT_TRUE(e.message().contains("syntax error")) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, testing::ValuesIn(kBackends));

// Two workstations take the same two rows in opposite order: the server breaks the cycle by
// refusing one of them, whose unit then runs again and lands; neither user sees an error.
TEST(TransactionConflictTest, aUnitRefusedToBreakADeadlockRunsAgainAndBothLand)
{
    QE_SCRATCH(scratch, "postgresql");
    auto a = scratch.component(QStringLiteral("EstacaoA"));
    auto b = scratch.component(QStringLiteral("EstacaoB"));
    a->connection().runScript("CREATE TABLE t (id integer primary key, n integer not null);"
                              "INSERT INTO t VALUES (1, 0), (2, 0)");
    b->connection();

    std::atomic<int> arrived{0};
    std::atomic<int> runs{0};
    auto bump = [](Database& db, int id) {
        Query q(db);
        q.setSql("UPDATE t SET n = n + 1 WHERE id = :ID");
        q.setParam("ID", id);
        q.execute();
    };
    // Each takes its first row, waits until the other holds its own, then reaches for the other's.
    auto unit = [&](Database& db, int first, int second) {
        db.atomically([&] {
            // runs counts body invocations across both threads. Only the first run of each unit
            // (counts 0 and 1) waits for the other, so a retry goes straight through.
            const bool firstRun = runs.fetch_add(1) < 2;
            bump(db, first);
            if (firstRun) {
                arrived.fetch_add(1);
                // Neither run reaches for its second row until both hold their first, which forces
                // the lock cycle.
                while (arrived.load() < 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            bump(db, second);
        });
    };
    // An exception cannot cross threads, so the worker stores it and the main thread checks it
    // after join.
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            unit(*b, 2, 1);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    EXPECT_NO_THROW(unit(*a, 1, 2));
    other.join();
    EXPECT_FALSE(failure) << "the refused unit was not run again";
    // Three runs are expected: the two first runs plus one retry of the refused unit.
    EXPECT_EQ(runs.load(), 3) << "one of the two units ran twice";

    Query q(*a);
    q.setSql("SELECT SUM(n) FROM t");
    q.open();
    // Each unit adds 1 to both rows, giving 2 × 2 = 4; the refused run's increments were undone.
    EXPECT_EQ(q.value(0).toLongLong(), 4) << "both units counted once each on both rows";
}

} // namespace
