/*
 * Checks that QUARN.CLAUSULA_IN and quarn.quarn_session keep each session's rows apart on each
 * backend in kBackends. One test fills key 1 from two threads at once on bare connections opened
 * from the scratch driver and parameters. It renders each statement through the connection's
 * dialect and checks that each thread reads back only its own ids. The others use engine sessions
 * from otherSession: a delete in one session leaves the other's rows, and a session opened after
 * another closed sees none of its rows. On PostgreSQL the last test also waits for the closed
 * backend to end and lets SET_EMPRESA sweep what it left.
 */
#include "PlantFixture.h"

#include <Dialect.h>
#include <Session.h>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using engine::Database;

namespace {

class SessionPrivateTablesTest : public testing::TestWithParam<const char*>
{
protected:
    // -1 marks a value that was never read: no row was fetched, or MIN or MAX was null because key
    // 1 had no rows.
    struct ListSeen
    {
        qint64 count = -1, min = -1, max = -1;
    };

    // Runs an Oracle-style statement on a bare connection (no engine session), as a workstation thread does.
    static std::unique_ptr<engine::Cursor> run(engine::Connection& c, const QString& sql,
                                               const QVector<QVariant>& values = {})
    {
        // The statement is rendered through the connection's own dialect before running, and the
        // values bind by position, in the order of the placeholders.
        const auto r = c.dialect().render(engine::SqlText(sql));
        return c.run(r.sql, values);
    }

    static ListSeen readKey1(engine::Connection& c)
    {
        auto cur = run(c, "SELECT COUNT(*), MIN(NUMERO), MAX(NUMERO) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1");
        ListSeen s;
        if (cur->fetch()) {
            s.count = cur->toInt64(0);
            s.min = cur->isNull(1) ? -1 : cur->toInt64(1);
            s.max = cur->isNull(2) ? -1 : cur->toInt64(2);
        }
        return s;
    }
};

TEST_P(SessionPrivateTablesTest, twoSessionsFillingKey1AtOnceReadOnlyTheirOwnIds)
{
    QE_PLANT(plant, GetParam());
    constexpr int kIds = 300;
    // Both threads wait on the latch after connecting, so their transactions on key 1 overlap
    // instead of running one after the other.
    std::latch start(2);
    ListSeen seen[2];
    std::string failure[2];

    auto workstation = [&](int w) {
        try {
            auto c = engine::openConnection(plant.scratch().driver(), plant.scratch().params());
            start.arrive_and_wait();
            // Each workstation deletes key 1 and inserts its 300 ids in one transaction.
            // Workstation 0 writes 1 to 300 and workstation 1 writes 100001 to 100300.
            c->execute(QStringLiteral("BEGIN"));
            run(*c, "DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1");
            // Text values, as GravarClausulaIn binds them; the column takes them as numbers.
            for (int i = 1; i <= kIds; ++i)
                run(*c, "INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)",
                    {1, QString::number(w * 100000 + i)});
            c->execute(QStringLiteral("COMMIT"));
            // The read after COMMIT must show only the thread's own ids, even though the other
            // thread wrote the same key during the same time span.
            seen[w] = readKey1(*c);
        } catch (const std::exception& e) {
            // A thrown error is kept as text and checked after the join, so a failure in one
            // thread still lets both threads finish and be joined.
            failure[w] = e.what();
        }
    };
    std::thread a(workstation, 1), b(workstation, 0);
    a.join();
    b.join();
    for (int w : {0, 1}) {
        EXPECT_EQ(failure[w], "") << "workstation " << w;
        EXPECT_EQ(seen[w].count, kIds) << "workstation " << w;
        EXPECT_EQ(seen[w].min, w * 100000 + 1) << "workstation " << w;
        EXPECT_EQ(seen[w].max, w * 100000 + kIds) << "workstation " << w;
    }
}

TEST_P(SessionPrivateTablesTest, deletingOnesListLeavesTheOtherSessionsRows)
{
    QE_PLANT(plant, GetParam());
    auto other = plant.otherSession(QStringLiteral("SecondWorkstation"));
    for (Database* db : {&plant.db(), other.get()})
        for (int i = 1; i <= 3; ++i)
            PlantFixture::exec(*db, "INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)", {{"N", i}});
    // The delete in the main session removes only its own 3 rows, and the other session still
    // counts its 3.
    EXPECT_EQ(plant.exec("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1"), 3);
    EXPECT_EQ(PlantFixture::scalar(*other, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN WHERE CHAVE = 1").toInt(), 3);
}

TEST_P(SessionPrivateTablesTest, aNewSessionNeverSeesRowsOfAClosedOne)
{
    QE_PLANT(plant, GetParam());
    const bool pg = plant.db().connection().backend() == engine::Backend::Postgres;
    QVariant gonePid;
    {
        // The session writes to both tables and is closed at the end of this block; on PostgreSQL
        // its backend pid is kept first.
        auto gone = plant.otherSession(QStringLiteral("ClosedWorkstation"));
        PlantFixture::exec(*gone, "INSERT INTO QUARN.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 42)");
        PlantFixture::exec(*gone, "INSERT INTO quarn.quarn_session (name, c_value, n_value)"
                                  " VALUES ('*BDE*LANGUAGE', '2', 1)");
        if (pg)
            gonePid = PlantFixture::scalar(*gone, "SELECT pg_backend_pid()");
        gone->close();
    }
    // A closed PostgreSQL session ends a moment later; wait until the server lets it go.
    for (int i = 0; pg && i < 200; ++i) {
        if (plant.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = CAST(:P AS integer)", {{"P", gonePid}})
                .toInt() == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    auto fresh = plant.otherSession(QStringLiteral("NewWorkstation"));
    // A session opened afterwards must see none of the closed session's rows in either table.
    EXPECT_EQ(PlantFixture::scalar(*fresh, "SELECT COUNT(*) FROM QUARN.CLAUSULA_IN").toInt(), 0);
    EXPECT_EQ(PlantFixture::scalar(*fresh, "SELECT COUNT(*) FROM quarn.quarn_session").toInt(), 0);

    // The host's session rows read back in order on the session that wrote them.
    for (const auto& [name, order] : {std::pair<const char*, int>{"*BDE*USER NAME", 2}, {"*BDE*LANGUAGE", 1}})
        PlantFixture::exec(*fresh, "INSERT INTO quarn.quarn_session (name, c_value, n_value) VALUES (:N, 'x', :O)",
                           {{"N", QString::fromLatin1(name)}, {"O", order}});
    EXPECT_EQ(PlantFixture::scalar(*fresh, "SELECT name FROM quarn.quarn_session WHERE name LIKE '*BDE*%'"
                                           " ORDER BY n_value")
                  .toString(),
              "*BDE*LANGUAGE");

    if (pg) {
        // Setting the company sweeps the dead session's rows away for good.
        PlantFixture::scalar(*fresh, "SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL");
        // After SET_EMPRESA the dead session's list rows are gone. Of the session data rows only
        // the two written by the fresh session remain.
        EXPECT_EQ(PlantFixture::scalar(*fresh, "SELECT COUNT(*) FROM quarn.clausula_in_sessao").toInt(), 0);
        EXPECT_EQ(PlantFixture::scalar(*fresh, "SELECT COUNT(*) FROM quarn.quarn_session_dados").toInt(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionPrivateTablesTest, testing::ValuesIn(kBackends));

} // namespace
