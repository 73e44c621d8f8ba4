// Statement texts a connection runs again are compiled once and kept: on PostgreSQL as statements
// prepared in the session, on SQLite as compiled statements of the connection. What comes back must
// never tell: new values give their own rows, changed tables their new columns, a failed statement
// fails as it always did and a kept one survives the rollback.
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <SqliteConnection.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDateTime>

using namespace engine;

namespace {

// The statements the connection keeps compiled whose text holds the fragment, and how many times
// they ran in all.
struct Kept
{
    qint64 statements = 0;
    qint64 runs = 0;
};

Kept kept(Database& db, const QString& fragment)
{
    Kept k;
    if (db.connection().backend() == Backend::Postgres) {
        // The first runs of a text go unprepared: each plan counts one run less than the text ran.
        Query q(db);
        q.setSql(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(generic_plans + custom_plans), 0)"
                                " FROM pg_prepared_statements WHERE strpos(statement, :F) > 0"));
        q.setParam(QStringLiteral("F"), fragment);
        q.open();
        k.statements = q.value(0).toLongLong();
        k.runs = q.value(1).toLongLong();
        return k;
    }
    sqlite3* native = static_cast<SqliteConnection&>(db.connection()).native();
    const QByteArray f = fragment.toUtf8();
    for (sqlite3_stmt* st = sqlite3_next_stmt(native, nullptr); st; st = sqlite3_next_stmt(native, st)) {
        if (QByteArray(sqlite3_sql(st)).contains(f)) {
            ++k.statements;
            k.runs += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
        }
    }
    return k;
}

void exec(Database& db, const QString& sql, const QVariantHash& values = {})
{
    Query q(db);
    q.setSql(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
}

class PreparedStatementTest : public testing::TestWithParam<const char*>
{
protected:
    static bool postgres(Database& db) { return db.connection().backend() == Backend::Postgres; }
};

TEST_P(PreparedStatementTest, oneTextRunWithManyValuesGivesEachItsRowsAndIsCompiledOnce)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer primary key, txt varchar(20), d timestamp)"));
    const QDateTime day(QDate(2026, 3, 9), QTime(6, 30));
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO t (id, txt, d) VALUES (:ID, :TXT, :D)"));
    constexpr int rows = 40;
    for (int i = 1; i <= rows; ++i) {
        ins.setParam(QStringLiteral("ID"), i);
        ins.setParam(QStringLiteral("TXT"), i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("n%1").arg(i)));
        ins.setParam(QStringLiteral("D"), i % 2 == 0 ? QVariant() : QVariant(day.addDays(i)));
        EXPECT_EQ(ins.execute(), 1) << i;
    }

    Query q(*db);
    q.setSql(QStringLiteral("SELECT id, txt, d FROM t WHERE id BETWEEN :LO AND :HI ORDER BY id"));
    for (int i = rows; i >= 1; --i) {
        q.setParam(QStringLiteral("LO"), i);
        q.setParam(QStringLiteral("HI"), i + 1);
        q.open();
        for (int id = i; id <= std::min(i + 1, rows); ++id, q.next()) {
            ASSERT_FALSE(q.eof()) << i;
            EXPECT_EQ(q.field(QStringLiteral("id")).toInt(), id);
            EXPECT_EQ(q.field(QStringLiteral("txt")).toString(), id % 3 == 0 ? QString() : QStringLiteral("n%1").arg(id));
            EXPECT_EQ(q.field(QStringLiteral("d")).toDateTime(), id % 2 == 0 ? QDateTime() : day.addDays(id));
        }
        EXPECT_TRUE(q.eof()) << i;
    }
    q.close();
    const Kept select = kept(*db, QStringLiteral("BETWEEN"));
    EXPECT_EQ(select.statements, 1);
    EXPECT_EQ(select.runs, postgres(*db) ? rows - 1 : rows);
    // A null travels untyped on the server, a date-time as a timestamp: two plans for the insert there.
    EXPECT_EQ(kept(*db, QStringLiteral("INSERT INTO t")).statements, postgres(*db) ? 2 : 1);
}

TEST_P(PreparedStatementTest, aTextSeenOnceIsNotPreparedOnTheServer)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    if (!postgres(*db))
        return; // SQLite compiles every text anyway; keeping it costs no server memory
    exec(*db, QStringLiteral("SELECT 1 AS once_only"));
    EXPECT_EQ(kept(*db, QStringLiteral("once_only")).statements, 0);
    exec(*db, QStringLiteral("SELECT 1 AS once_only"));
    EXPECT_EQ(kept(*db, QStringLiteral("once_only")).statements, 1);
    // Schema and transaction commands are never prepared, however often they come.
    for (int i = 0; i < 3; ++i) {
        db->startTransaction();
        exec(*db, QStringLiteral("CREATE TEMPORARY TABLE kept_tmp (id integer)"));
        db->rollback();
    }
    EXPECT_EQ(kept(*db, QStringLiteral("kept_tmp")).statements, 0);
    EXPECT_EQ(kept(*db, QStringLiteral("BEGIN")).statements, 0);
}

// Two queries of one text read at once, in turns; then one of them opens again with other values
// while the other still reads.
TEST_P(PreparedStatementTest, twoOpenQueriesOfOneTextReadTheirOwnRows)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer primary key)"));
    for (int i = 1; i <= 20; ++i)
        exec(*db, QStringLiteral("INSERT INTO t (id) VALUES (:ID)"), {{QStringLiteral("ID"), i}});
    const QString sql = QStringLiteral("SELECT id FROM t WHERE id >= :FROM ORDER BY id");
    Query warm(*db);
    warm.setSql(sql);
    for (int i = 0; i < 3; ++i) {
        warm.setParam(QStringLiteral("FROM"), 20);
        warm.open();
        warm.close();
    }
    Query a(*db), b(*db);
    a.setSql(sql);
    b.setSql(sql);
    a.setParam(QStringLiteral("FROM"), 1);
    b.setParam(QStringLiteral("FROM"), 11);
    a.open();
    b.open();
    for (int i = 0; i < 5; ++i, a.next(), b.next()) {
        EXPECT_EQ(a.value(0).toInt(), 1 + i);
        EXPECT_EQ(b.value(0).toInt(), 11 + i);
    }
    a.setParam(QStringLiteral("FROM"), 18);
    a.open();
    for (int i = 0; i < 3; ++i, a.next(), b.next()) {
        EXPECT_EQ(a.value(0).toInt(), 18 + i);
        EXPECT_EQ(b.value(0).toInt(), 16 + i);
    }
    EXPECT_TRUE(a.eof());
    qint64 rest = 0;
    for (; !b.eof(); b.next())
        rest += b.value(0).toInt();
    EXPECT_EQ(rest, 19 + 20);
    a.close();
    b.close();
    // Closed, they leave one compiled statement of the text behind, not one per query.
    EXPECT_EQ(kept(*db, QStringLiteral("id >= ")).statements, 1);
}

// A table changed between two runs of a kept text, by the same connection or by another one: the
// text reads the table as it is now.
TEST_P(PreparedStatementTest, aTableChangedBetweenTwoRunsIsReadAsItIsNow)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    auto other = scratch.component(QStringLiteral("Other"));
    enum class By { Script, Statement, StatementInATransaction, OtherConnection };
    struct Change
    {
        const char* what;
        By by;
        const char* change;
        int columns;
        QMetaType::Type idType;
        bool postgresOnly;
    };
    const Change changes[] = {
        {"a column added by a script of the same connection", By::Script,
         "ALTER TABLE %1 ADD COLUMN extra integer DEFAULT 7", 3, QMetaType::LongLong, false},
        {"a column added by a statement of the same connection", By::Statement,
         "ALTER TABLE %1 ADD COLUMN extra integer DEFAULT 7", 3, QMetaType::LongLong, false},
        {"a column added inside a transaction of the same connection", By::StatementInATransaction,
         "ALTER TABLE %1 ADD COLUMN extra integer DEFAULT 7", 3, QMetaType::LongLong, false},
        {"a column added by another connection", By::OtherConnection,
         "ALTER TABLE %1 ADD COLUMN extra integer DEFAULT 7", 3, QMetaType::LongLong, false},
        {"the table made again by another connection", By::OtherConnection,
         "DROP TABLE %1; CREATE TABLE %1 (id integer, txt varchar(20), extra integer DEFAULT 7);"
         " INSERT INTO %1 (id, txt) VALUES (1, 'a')",
         3, QMetaType::LongLong, false},
        {"a column's type changed by another connection", By::OtherConnection,
         "ALTER TABLE %1 ALTER COLUMN id TYPE numeric(12,3)", 2, QMetaType::Double, true},
    };
    int n = 0;
    for (const Change& c : changes) {
        if (c.postgresOnly && !postgres(*db))
            continue;
        const QString table = QStringLiteral("t%1").arg(++n);
        exec(*db, QStringLiteral("CREATE TABLE %1 (id integer, txt varchar(20))").arg(table));
        exec(*db, QStringLiteral("INSERT INTO %1 (id, txt) VALUES (1, 'a')").arg(table));
        Query q(*db);
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE id = :ID").arg(table));
        q.setParam(QStringLiteral("ID"), 1);
        for (int i = 0; i < 3; ++i) {
            q.open();
            ASSERT_EQ(q.fieldCount(), 2) << c.what;
            q.close();
        }
        const QString change = QString::fromLatin1(c.change).arg(table);
        if (c.by == By::StatementInATransaction)
            db->startTransaction();
        if (c.by == By::Statement || c.by == By::StatementInATransaction)
            exec(*db, change);
        else
            (c.by == By::Script ? *db : *other).connection().runScript(change);
        q.open();
        ASSERT_FALSE(q.eof()) << c.what;
        ASSERT_EQ(q.fieldCount(), c.columns) << c.what;
        EXPECT_EQ(q.field(QStringLiteral("id")).typeId(), c.idType) << c.what;
        EXPECT_EQ(q.field(QStringLiteral("id")).toInt(), 1) << c.what;
        EXPECT_EQ(q.field(QStringLiteral("txt")).toString(), QStringLiteral("a")) << c.what;
        if (c.columns == 3) {
            EXPECT_EQ(q.field(QStringLiteral("extra")).toInt(), 7) << c.what;
        }
        q.close();
        if (db->inTransaction())
            db->commit();
    }
}

// A kept statement that fails inside a transaction fails as a statement run the first time does; the
// transaction is spoilt as it always was, and after the rollback the same statement runs again.
TEST_P(PreparedStatementTest, aFailureInsideATransactionIsReportedAsBeforeAndTheTextRunsAfterTheRollback)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer primary key)"));
    const QString insert = QStringLiteral("INSERT INTO t (id) VALUES (:ID)");
    const auto failure = [&](Database& on, int id) {
        try {
            exec(on, insert, {{QStringLiteral("ID"), id}});
        } catch (const DbError& e) {
            return e;
        }
        ADD_FAILURE() << "inserted " << id;
        return DbError(QString());
    };
    exec(*db, insert, {{QStringLiteral("ID"), 1}});
    exec(*db, insert, {{QStringLiteral("ID"), 2}});
    // The same failure on a connection that never saw the text: what it looked like before texts were kept.
    auto fresh = scratch.component(QStringLiteral("Fresh"));
    const DbError unprepared = failure(*fresh, 1);

    db->startTransaction();
    exec(*db, insert, {{QStringLiteral("ID"), 3}});
    const DbError duplicate = failure(*db, 1);
    EXPECT_EQ(duplicate.code(), unprepared.code());
    EXPECT_EQ(duplicate.message(), unprepared.message());
    EXPECT_EQ(duplicate.detail(), unprepared.detail());
    if (postgres(*db)) {
        EXPECT_EQ(failure(*db, 4).code(), QStringLiteral("25P02")); // the transaction is spoilt
    }
    db->rollback();

    exec(*db, insert, {{QStringLiteral("ID"), 3}});
    Query q(*db);
    q.setSql(QStringLiteral("SELECT COUNT(*), SUM(id) FROM t"));
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toInt(), 1 + 2 + 3);
    q.close();
    EXPECT_EQ(kept(*db, QStringLiteral("INSERT INTO t")).statements, 1);
}

// However many texts come back, the connection keeps a bounded number of them, on the server too;
// the ones it let go still run.
TEST_P(PreparedStatementTest, theKeptStatementsAreBounded)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    exec(*db, QStringLiteral("CREATE TABLE t (id integer primary key)"));
    exec(*db, QStringLiteral("INSERT INTO t (id) VALUES (5)"));
    const auto run = [&](int text) {
        Query q(*db);
        q.setSql(QStringLiteral("SELECT id + %1 AS bounded FROM t WHERE id = :ID").arg(text));
        q.setParam(QStringLiteral("ID"), 5);
        q.open();
        return q.value(0).toInt();
    };
    constexpr int texts = 600;
    for (int text = 0; text < texts; ++text)
        for (int sight = 0; sight < 2; ++sight)
            ASSERT_EQ(run(text), 5 + text);
    const Kept k = kept(*db, QStringLiteral("AS bounded"));
    EXPECT_GT(k.statements, 100);
    EXPECT_LE(k.statements, 300);
    for (int text = 0; text < texts; text += 50)
        EXPECT_EQ(run(text), 5 + text);
}

INSTANTIATE_TEST_SUITE_P(Backends, PreparedStatementTest, testing::ValuesIn(kBackends));

} // namespace
