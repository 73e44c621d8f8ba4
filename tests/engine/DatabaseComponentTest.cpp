/*
 * Tests of the Database component on each backend in kBackends, each run getting a scratch
 * database from QE_SCRATCH. A component either borrows a connection handle that a session owns or
 * opens its own connection on the first query, then runs its after-connect handler once. Queries
 * reach a component by reference or by its alias, a name matched without case through a shared
 * list, so a query can outlive one component and find the next one under that name. Other tests
 * check open failures, URL parsing, dataset closing and alias errors.
 */
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <Session.h>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class DatabaseComponent : public testing::TestWithParam<const char*>
{
protected:
    // Opening the query is what makes a component without a connection connect, so this helper
    // also serves to trigger that first connect.
    static qint64 scalar(Database& db, const QString& sql)
    {
        Query q(db);
        q.setSql(sql);
        q.open();
        return q.value(0).toLongLong();
    }
};

TEST_P(DatabaseComponent, borrowedHandleOutlivesTheComponent)
{
    QE_SCRATCH(scratch, GetParam());
    // The current session adopts and owns the handle; the component below only borrows it.
    Connection* host = Session::current().adopt(scratch.connect());
    host->runScript("CREATE TABLE t (id integer)");
    {
        Database db("Data_Base");
        // The alias "Data_Base" is registered here, so the queries below can reach the component
        // by that name.
        db.attachHandle(host);
        EXPECT_EQ(db.state(), Database::State::HandleAttached);
        Query q("data_base"); // the alias compares without case
        q.setSql("INSERT INTO t VALUES (1)");
        q.execute();
        Query open("DATA_BASE");
        open.setSql("SELECT id FROM t");
        open.open();
        db.close(); // detaching closes the component's datasets...
        EXPECT_FALSE(open.isOpen());
        EXPECT_EQ(db.state(), Database::State::NotConnected);
        // Attaching again makes the closing brace destroy a component that still holds the
        // borrowed handle, which is the case checked after it.
        db.attachHandle(host);
    } // ...and destroying it leaves the host's connection alone
    // Two rows are expected: one inserted through the alias, one directly on the handle after the
    // component is gone.
    EXPECT_TRUE(Session::current().owns(host));
    host->execute("INSERT INTO t VALUES (2)");
    auto cursor = host->run("SELECT COUNT(*) FROM t", {});
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->toInt64(0), 2);
    cursor.reset();
    EXPECT_TRUE(Session::current().close(host));
}

TEST_P(DatabaseComponent, handleOfAnotherSessionIsRefused)
{
    QE_SCRATCH(scratch, GetParam());
    // The handle belongs to the session named "Outra", not the current one, so attaching must
    // throw this exact message and leave the component unconnected.
    Connection* foreign = Session::named("Outra").adopt(scratch.connect());
    Database db("Data_Base");
    try {
        db.attachHandle(foreign);
        FAIL() << "foreign handle accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database handle owned by a different session"));
    }
    EXPECT_EQ(db.state(), Database::State::NotConnected);
    Session::named("Outra").close(foreign);
}

TEST_P(DatabaseComponent, ownConnectionRunsAfterConnectOnce)
{
    QE_SCRATCH(scratch, GetParam());
    // The component starts NotConnected and opens its own connection on its first query.
    auto db = scratch.component("Data_Base");
    int calls = 0;
    db->setAfterConnect([&](Database& d) {
        ++calls;
        Query q(d); // the handler may itself query the alias
        q.setSql("CREATE TABLE marca (n integer)");
        q.execute();
    });
    EXPECT_EQ(db->state(), Database::State::NotConnected);
    // The first query connects and runs the handler, which creates marca, so the count is 0 rather
    // than a missing-table error; the second query reuses the connection, and calls stays 1.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM marca"), 0);
    EXPECT_EQ(db->state(), Database::State::OwnConnection);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM marca"), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(db->setParams({"SERVER NAME=x"}), DbError); // not while connected
}

TEST_P(DatabaseComponent, failingAfterConnectReachesTheFirstQuery)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    // The handler's query on a missing table throws, and the test expects that error to come out
    // of the first query's open.
    db->setAfterConnect([](Database& d) {
        Query q(d);
        q.setSql("SELECT * FROM tabela_que_nao_existe");
        q.open();
    });
    Query q(*db);
    q.setSql("SELECT 1 FROM DUAL");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_EQ(db->state(), Database::State::OwnConnection); // stays connected, as the platform did
}

TEST_P(DatabaseComponent, closeDatasetsClosesEveryOpenQuery)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query a(*db), b(*db);
    a.setSql("SELECT 1 FROM DUAL");
    b.setSql("SELECT 2 FROM DUAL");
    a.open();
    b.open();
    // The component counts the queries open on it: two here, none after closeDatasets.
    EXPECT_EQ(db->openDatasetCount(), 2);
    db->closeDatasets();
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(db->openDatasetCount(), 0);
}

TEST_P(DatabaseComponent, cursorOutlivingItsConnectionIsHarmless)
{
    QE_SCRATCH(scratch, GetParam());
    auto connection = scratch.connect();
    // Three rows are returned, and one is fetched before the connection is destroyed.
    auto cursor = connection->run("SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3", {});
    ASSERT_TRUE(cursor->fetch());
    connection.reset(); // a host closing its handle under an open list
    // The cursor may still hand out rows it holds, or end, but never reads the closed connection.
    QList<qint64> rest;
    while (cursor->fetch())
        rest << cursor->toInt64(0);
    // Either outcome passes: no more rows, or exactly 2 and 3.
    EXPECT_TRUE(rest.isEmpty() || rest == (QList<qint64>{2, 3})) << rest.size();
    cursor.reset();
}

TEST_P(DatabaseComponent, aliasQueryOutlivesItsComponent)
{
    QE_SCRATCH(scratch, GetParam());
    // The query names an alias that no component holds yet; it is resolved when the query opens.
    Query q("Data_Base");
    q.setSql("SELECT 7 FROM DUAL");
    {
        auto first = scratch.component("Data_Base");
        q.open();
        EXPECT_EQ(q.value(0).toLongLong(), 7);
    } // destroying the component closes the query and forgets it
    EXPECT_FALSE(q.isOpen());
    // With no component under the alias, opening throws.
    EXPECT_THROW(q.open(), DbError);
    auto second = scratch.component("DATA_BASE");
    q.open(); // reaches the new component under the same alias
    EXPECT_EQ(q.value(0).toLongLong(), 7);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseComponent, testing::ValuesIn(kBackends));

struct OpenFailure
{
    const char* what;
    const char* driver;
    const char* server;
    const char* message; // start of the error text
};

TEST(DatabaseOpen, badTargetsGiveClearErrors)
{
    // The test only checks that each message starts with the expected text.
    const OpenFailure cases[] = {
        {"unknown driver", "ORACLE8", "x", "Driver not found: ORACLE8"},
        {"SQLite file in a missing folder", "SQLITE", "/nonexistent/folder/plant.db", "unable to open database file"},
        {"PostgreSQL server that is not there", "POSTGRESQL", "postgresql://127.0.0.1:1/nada?connect_timeout=2",
         "connection to server"},
    };
    for (const OpenFailure& c : cases) {
        Database db("Falha", c.driver);
        // The target goes in as a "SERVER NAME=" parameter, whatever the driver.
        db.setParams({QStringLiteral("SERVER NAME=") + c.server});
        try {
            db.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << c.what << ": " << e.message().toStdString();
        }
        // A failed open must leave the component NotConnected.
        EXPECT_EQ(db.state(), Database::State::NotConnected) << c.what;
    }
    // A mysql scheme is refused, while the sqlite: and postgresql: schemes map to the SQLITE and
    // POSTGRESQL drivers.
    EXPECT_THROW(DatabaseUrl::parse("mysql://x"), DbError);
    EXPECT_EQ(DatabaseUrl::parse("sqlite:/tmp/a.db").driver, "SQLITE");
    EXPECT_EQ(DatabaseUrl::parse("postgresql:///db").driver, "POSTGRESQL");
}

TEST(DatabaseAlias, unknownAliasAndDuplicateNames)
{
    // No component is named "Nenhum", so open throws "Unknown database: Nenhum".
    Query q("Nenhum");
    q.setSql("SELECT 1");
    try {
        q.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown database: Nenhum"));
    }
    Database a("Dup");
    // Names compare without case, so "DUP" clashes with "Dup" while a is alive, and the
    // constructor throws.
    EXPECT_THROW(Database("DUP"), DbError);
}

// A host's program-long component: built before the engine's alias list, so destroyed after it
// when the program ends. Its destructor must not reach into the freed list (a sanitizer build
// fails this executable at exit when it does).
Database programLong;

TEST(DatabaseAlias, componentLivingAsLongAsTheProgramIsNamedAndFound)
{
    // The component is built without a name; setting one here makes find return it for a
    // lower-case lookup.
    programLong.setDatabaseName(QStringLiteral("ProgramLong"));
    EXPECT_EQ(Database::find(QStringLiteral("programlong")), &programLong);
}

} // namespace
