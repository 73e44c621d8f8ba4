// What a component does when the server ends its session (a restart looks like this to the
// client), and which texts a bound value can carry. The loss itself is PostgreSQL's alone.
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <Session.h>

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace engine;

namespace {

QVariant scalar(Database& db, const QString& sql)
{
    Query q(db);
    q.setSql(sql);
    q.open();
    return q.value(0);
}

void exec(Database& db, const QString& sql, const QVariant& value = {})
{
    Query q(db);
    q.setSql(sql);
    if (q.hasParam(QStringLiteral("V")))
        q.setParam(QStringLiteral("V"), value);
    q.execute();
}

// Runs the statement and returns the error it raised; fails the test when it ran.
DbError failure(Database& db, const QString& sql)
{
    try {
        exec(db, sql);
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "ran: " << sql.toStdString();
    return DbError(QString());
}

// A second session that ends every other session of the database.
class Server
{
public:
    explicit Server(const ScratchDatabase& scratch) : admin_(scratch.connect()) {}
    void dropSessions()
    {
        admin_->execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        for (int i = 0; i < 100 && otherSessions() > 0; ++i)
            QThread::msleep(20);
    }
    qint64 otherSessions()
    {
        auto c = admin_->run(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity"
                                            " WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                             {});
        return c->fetch() ? c->toInt64(0) : -1;
    }
    qint64 rows(const QString& table)
    {
        auto c = admin_->run(QStringLiteral("SELECT COUNT(*) FROM ") + table, {});
        return c->fetch() ? c->toInt64(0) : -1;
    }

private:
    std::unique_ptr<Connection> admin_;
};

class TextValues : public testing::TestWithParam<const char*>
{
};

// Bound texts arrive whole on both backends; a NUL, which libpq would cut the text at, is refused.
TEST_P(TextValues, arriveWholeOrAreRefusedAlike)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer, txt varchar(2000))"));
    const QString texts[] = {
        QStringLiteral("x'; DELETE FROM t; --"),
        QStringLiteral(":V ::V :1 '::' \"q\""),
        QStringLiteral("100% a_b \\ \\\\"),
        QStringLiteral("🐄 ção 中文\t\n\x1b[0m"),
        QString(2000, u'z'),
    };
    int id = 0;
    for (const QString& text : texts) {
        Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO t (id, txt) VALUES (:ID, :V)"));
        q.setParam(QStringLiteral("ID"), ++id);
        q.setParam(QStringLiteral("V"), text);
        q.execute();
        Query back(*db);
        back.setSql(QStringLiteral("SELECT txt FROM t WHERE id = :ID AND txt = :V"));
        back.setParam(QStringLiteral("ID"), id);
        back.setParam(QStringLiteral("V"), text);
        back.open();
        ASSERT_FALSE(back.eof()) << text.left(40).toStdString();
        EXPECT_EQ(back.value(0).toString(), text);
    }
    for (const QVariant& nul :
         {QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QVariant(QByteArray("ab\0cd", 5))}) {
        Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO t (id, txt) VALUES (99, :V)"));
        q.setParam(QStringLiteral("V"), nul);
        try {
            q.execute();
            ADD_FAILURE() << "a NUL was accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), QStringLiteral("22021"));
        }
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, TextValues, testing::ValuesIn(kBackends));

// Outside a transaction the statement that meets the loss fails as a lost connection; the next
// one runs on a new connection, set up again by the after-connect handler.
TEST(ConnectionLoss, ownConnectionIsRenewedOnTheNextStatement)
{
    QE_SCRATCH(scratch, "postgresql");
    Server server(scratch);
    auto db = scratch.component();
    int connects = 0;
    db->setAfterConnect([&](Database&) { ++connects; });
    const qint64 first = scalar(*db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    server.dropSessions();

    const DbError lost = failure(*db, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(lost.connectionLost()) << lost.code().toStdString() << " " << lost.message().toStdString();
    const qint64 second = scalar(*db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    EXPECT_NE(second, first);
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(db->state(), Database::State::OwnConnection);
}

// The statements a session prepared went with it: the renewed link prepares its own, and a text
// kept before runs on it as on the first.
TEST(ConnectionLoss, aRenewedLinkStartsWithoutPreparedStatements)
{
    QE_SCRATCH(scratch, "postgresql");
    Server server(scratch);
    auto db = scratch.component();
    const auto prepared = [&] {
        return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toLongLong();
    };
    const QString kept = QStringLiteral("SELECT CAST(:V AS integer) + 1");
    const auto plusOne = [&](int v) {
        Query q(*db);
        q.setSql(kept);
        q.setParam(QStringLiteral("V"), v);
        q.open();
        return q.value(0).toInt();
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plusOne(i), i + 1);
    EXPECT_EQ(prepared(), 1);
    server.dropSessions();
    EXPECT_TRUE(failure(*db, kept).connectionLost());
    EXPECT_EQ(prepared(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plusOne(i), i + 1);
    // The count's own text is prepared by now, beside the kept one.
    EXPECT_EQ(prepared(), 2);
    db->close();
    EXPECT_EQ(prepared(), 0);
}

// "Cancelar" pressed while the component renews a link the server dropped: the cancel reaches the old
// link or the new one, never one being freed; renewing goes on as without it.
TEST(ConnectionLoss, aCancelDuringTheRenewalOfTheLinkIsSafe)
{
    QE_SCRATCH(scratch, "postgresql");
    Server server(scratch);
    auto db = scratch.component();
    int connects = 0;
    db->setAfterConnect([&](Database&) { ++connects; });
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 1")).toInt(), 1);
    std::atomic<bool> stop{false};
    std::thread canceller([&] {
        while (!stop) {
            db->cancelRunning();
            QThread::msleep(2);
        }
    });
    int renewed = 0;
    for (int i = 0; i < 10; ++i) {
        server.dropSessions();
        // The statement that meets the loss fails; the next ones renew the link and run, unless a
        // cancel stops them.
        for (int attempt = 0; attempt < 20; ++attempt) {
            try {
                if (scalar(*db, QStringLiteral("SELECT 1")).toInt() == 1) {
                    ++renewed;
                    break;
                }
            } catch (const DbError& e) {
                EXPECT_TRUE(e.connectionLost() || e.cancelled()) << e.code().toStdString();
            }
        }
    }
    stop = true;
    canceller.join();
    EXPECT_EQ(renewed, 10);
    EXPECT_EQ(connects, 11);
    EXPECT_EQ(db->state(), Database::State::OwnConnection);
}

// A transaction lost with the link: no later statement of the unit may run alone on a new
// connection, so each fails until the rollback; the server has already undone the unit.
TEST(ConnectionLoss, aLostTransactionBlocksTheUnitUntilRolledBack)
{
    QE_SCRATCH(scratch, "postgresql");
    Server server(scratch);
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer)"));
    db->startTransaction();
    exec(*db, QStringLiteral("INSERT INTO t VALUES (1)"));
    server.dropSessions();
    EXPECT_TRUE(failure(*db, QStringLiteral("INSERT INTO t VALUES (2)")).connectionLost());
    const DbError again = failure(*db, QStringLiteral("INSERT INTO t VALUES (3)"));
    EXPECT_EQ(again.code(), QStringLiteral("08007"));
    EXPECT_EQ(server.rows(QStringLiteral("t")), 0);

    EXPECT_NO_THROW(db->rollback());
    exec(*db, QStringLiteral("INSERT INTO t VALUES (4)"));
    EXPECT_EQ(server.rows(QStringLiteral("t")), 1);

    // The same through a unit of work: all of it or nothing, and the next unit runs.
    EXPECT_THROW(db->atomically([&] {
        exec(*db, QStringLiteral("INSERT INTO t VALUES (5)"));
        server.dropSessions();
        exec(*db, QStringLiteral("INSERT INTO t VALUES (6)"));
    }),
                 DbError);
    EXPECT_EQ(server.rows(QStringLiteral("t")), 1);
    db->atomically([&] { exec(*db, QStringLiteral("INSERT INTO t VALUES (7)")); });
    EXPECT_EQ(server.rows(QStringLiteral("t")), 2);
}

// A host's handle is never replaced behind the host's back: every statement says the link is
// gone, quickly, and the component keeps the handle until the host gives another.
TEST(ConnectionLoss, aBrokenHostHandleFailsEveryTimeAndIsKept)
{
    QE_SCRATCH(scratch, "postgresql");
    Server server(scratch);
    Connection* host = Session::current().adopt(scratch.connect());
    Database db(QStringLiteral("Hospedeiro"));
    db.attachHandle(host);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT 1")).toInt(), 1);
    server.dropSessions();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(failure(db, QStringLiteral("SELECT 1")).connectionLost()) << i;
    EXPECT_NO_THROW(db.rollback());
    EXPECT_THROW(db.atomically([&] { exec(db, QStringLiteral("SELECT 1")); }), DbError);
    EXPECT_EQ(db.state(), Database::State::HandleAttached);
    EXPECT_TRUE(host->broken());
    EXPECT_EQ(server.otherSessions(), 0);

    Connection* renewed = Session::current().adopt(scratch.connect());
    db.attachHandle(renewed);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT 1")).toInt(), 1);
    db.close();
    Session::current().close(host);
    Session::current().close(renewed);
}

} // namespace
