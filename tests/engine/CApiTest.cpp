/*
 * Drives the engine's C interface as a host program would: open from a URL, run a script and bound
 * statements, close. Calls return 0 or -1, and after a failure qe_last_error holds the text. The
 * first test hands the host's handle to a Database component, so a Query naming that component
 * reads the host's rows on the same link. The second shows failed calls change nothing and a
 * handle answers only to its own session.
 */
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <Session.h>
#include <qe_engine.h>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CApi : public testing::TestWithParam<const char*>
{
};

TEST_P(CApi, hostOpensExecutesAndHandsOver)
{
    QE_SCRATCH(scratch, GetParam());
    qe_connection* h = nullptr;
    ASSERT_EQ(qe_open_url(scratch.url().toUtf8().constData(), &h), 0) << qe_last_error();
    ASSERT_EQ(qe_execute_script(h, "CREATE TABLE quarn_session_t (name varchar(60), c_value varchar(200), n_value integer)"), 0)
        << qe_last_error();
    // Names bind without regard to case: "value" fills :VALUE. Every value travels as text, tagged
    // with its type.
    const qe_param params[] = {{"NAME", QE_TEXT, "*BDE*LANGUAGE"}, {"value", QE_TEXT, "1"}, {"N", QE_INTEGER, "1"}};
    long long affected = -1;
    ASSERT_EQ(qe_execute(h, "INSERT INTO quarn_session_t VALUES (:NAME, :VALUE, :N)", params, 3, &affected), 0)
        << qe_last_error();
    EXPECT_EQ(affected, 1);
    EXPECT_STREQ(qe_last_error(), "");

    // The module's component reads what the host wrote, on the host's connection.
    Database db("Data_Base");
    // The component takes the host's open connection instead of connecting itself; the Query finds
    // it by the name "Data_Base".
    db.attachHandle(reinterpret_cast<Connection*>(h));
    Query q("Data_Base");
    q.setSql("SELECT c_value FROM quarn_session_t WHERE name = :N");
    q.setParam("N", "*BDE*LANGUAGE");
    q.open();
    EXPECT_EQ(q.field("c_value").toString(), "1");
    q.close();
    db.close();
    EXPECT_EQ(qe_close(h), 0);
}

TEST_P(CApi, failuresAreReportedAndChangeNothing)
{
    QE_SCRATCH(scratch, GetParam());
    qe_connection* h = nullptr;
    ASSERT_EQ(qe_open_url(scratch.url().toUtf8().constData(), &h), 0) << qe_last_error();
    ASSERT_EQ(qe_execute_script(h, "CREATE TABLE t (id integer primary key)"), 0);
    const qe_param one[] = {{"ID", QE_INTEGER, "1"}};
    ASSERT_EQ(qe_execute(h, "INSERT INTO t VALUES (:ID)", one, 1, nullptr), 0);
    // Same key again: the primary key refuses it, with a message and a code.
    EXPECT_EQ(qe_execute(h, "INSERT INTO t VALUES (:ID)", one, 1, nullptr), -1);
    EXPECT_STRNE(qe_last_error(), "");
    EXPECT_STRNE(qe_last_error_code(), "");
    EXPECT_EQ(qe_execute(h, "INSERT INTO t VALUES (:ID)", nullptr, 0, nullptr), -1);
    EXPECT_STREQ(qe_last_error(), "No value for parameter 'ID'");
    const qe_param notNumber[] = {{"ID", QE_INTEGER, "doze"}};
    EXPECT_EQ(qe_execute(h, "INSERT INTO t VALUES (:ID)", notNumber, 1, nullptr), -1);

    qe_connection* none = nullptr;
    EXPECT_EQ(qe_open("NADA", "SERVER NAME=x", &none), -1);
    EXPECT_STREQ(qe_last_error(), "Driver not found: NADA");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(qe_open_url("ftp://x", &none), -1);

    // A handle of another session is refused by the current one.
    ASSERT_EQ(qe_session_set_current("Outra"), 0);
    EXPECT_STREQ(qe_session_current(), "Outra");
    // The handle was opened under "Default", so "Outra" may not use it until the session is
    // switched back.
    EXPECT_EQ(qe_execute(h, "SELECT 1", nullptr, 0, nullptr), -1);
    EXPECT_STREQ(qe_last_error(), "Database handle owned by a different session");
    ASSERT_EQ(qe_session_set_current("Default"), 0);

    const qe_param two[] = {{"ID", QE_INTEGER, "2"}};
    EXPECT_EQ(qe_execute(h, "INSERT INTO t VALUES (:ID)", two, 1, nullptr), 0);
    long long n = 0;
    EXPECT_EQ(qe_execute(h, "DELETE FROM t", nullptr, 0, &n), 0);
    // 2 rows deleted: of the five inserts, the three refused ones wrote nothing.
    EXPECT_EQ(n, 2); // only the two good inserts landed
    EXPECT_EQ(qe_close(h), 0);
    EXPECT_EQ(qe_close(h), -1); // already closed
}

// Each test runs once for every backend name in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, CApi, testing::ValuesIn(kBackends));

} // namespace
