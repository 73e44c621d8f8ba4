/*
 * Exercises Query on a scratch database once for each backend in kBackends: named parameters,
 * typed values read back, refused input, and several result sets open on one connection. Each test
 * builds a scratch database from the parameter and takes a Database component from it. It then
 * drives Query either through setSql, setParam and execute to write, or through setSql, open, then
 * eof, field and next to read. createTable builds the table t that most tests share, with column
 * types picked per backend, and count reads its row count back through another Query.
 */
#include <Database.h>
#include <DbError.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QDateTime>

using namespace engine;

namespace {

class QueryTest : public testing::TestWithParam<const char*>
{
protected:
    static void createTable(Database& db)
    {
        // Postgres gets timestamp(0) and numeric(12,3), so seconds carry no fraction and w holds
        // three decimals exactly; the other backend gets plain timestamp and real.
        const bool pg = db.connection().backend() == Backend::Postgres;
        db.connection().runScript(
            pg ? QStringLiteral("CREATE TABLE t (id integer primary key, d timestamp(0), w numeric(12,3),"
                                " txt varchar(2000))")
               : QStringLiteral("CREATE TABLE t (id integer primary key, d timestamp, w real, txt varchar(2000))"));
    }

    static qint64 count(Database& db)
    {
        Query q(db);
        q.setSql("SELECT COUNT(*) N FROM t");
        q.open();
        // The alias is N but the lookup uses "n", which relies on field names matching without
        // regard to case.
        return q.field("n").toLongLong();
    }
};

struct RoundTrip
{
    const char* what;
    QVariant d, w, txt;
};

TEST_P(QueryTest, typedValuesComeBackAsWritten)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    createTable(*db);

    const QString accents = QStringLiteral("Ação de qualidade: Câmara nº 3, lingüiça, São João");
    QString longText;
    // Cycles a to z and fills the varchar(2000) column exactly to its limit.
    for (int i = 0; i < 2000; ++i)
        longText += QChar(u'a' + i % 26);
    // Each case's index becomes its id, so ORDER BY id reads them back in this order; the last row
    // binds null to all three columns.
    const std::vector<RoundTrip> cases{
        {"date", QDate(2026, 2, 28), 1.0, "x"},
        {"date-time", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 2.0, "x"},
        {"weight with three decimals", QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 1234567.891, "x"},
        {"Portuguese text", QVariant(), 0.001, accents},
        {"2,000 characters", QVariant(), 0.0, longText},
        {"nulls", QVariant(), QVariant(), QVariant()},
    };
    Query ins(*db);
    ins.setSql("INSERT INTO t (id, d, w, txt) VALUES (:ID, :D, :W, :TXT)");
    for (size_t i = 0; i < cases.size(); ++i) {
        // The names differ in case from :ID, :D, :W and :TXT in the text, so binding must ignore
        // case.
        ins.setParam("id", int(i));
        ins.setParam("D", cases[i].d);
        ins.setParam("W", cases[i].w);
        ins.setParam("Txt", cases[i].txt);
        // execute returns the number of rows affected, one per insert here.
        EXPECT_EQ(ins.execute(), 1) << cases[i].what;
    }

    Query q(*db);
    q.setSql("SELECT id, d, w, txt FROM t ORDER BY id");
    q.open();
    for (const RoundTrip& c : cases) {
        ASSERT_FALSE(q.eof()) << c.what;
        if (c.d.isNull()) {
            EXPECT_TRUE(q.isNull("d")) << c.what;
        } else {
            EXPECT_EQ(q.field("D").typeId(), QMetaType::QDateTime) << c.what;
            // A QDate is expected back as a QDateTime at the start of that day, e.g. 2026-02-28
            // reads as 2026-02-28 00:00:00.
            const QDateTime expected = c.d.typeId() == QMetaType::QDate ? c.d.toDate().startOfDay() : c.d.toDateTime();
            EXPECT_EQ(q.field("D").toDateTime(), expected) << c.what;
        }
        if (c.w.isNull()) {
            EXPECT_TRUE(q.isNull("w")) << c.what;
        } else {
            EXPECT_EQ(q.field("w").typeId(), QMetaType::Double) << c.what;
            EXPECT_NEAR(q.field("w").toDouble(), c.w.toDouble(), 1e-9) << c.what;
        }
        if (c.txt.isNull())
            EXPECT_TRUE(q.isNull("txt")) << c.what;
        else
            EXPECT_EQ(q.field("txt").toString(), c.txt.toString()) << c.what;
        q.next();
    }
    EXPECT_TRUE(q.eof());
}

TEST_P(QueryTest, badInputIsRefusedAndChangesNothing)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    createTable(*db);

    Query q(*db);
    q.setSql("INSERT INTO t (id, txt) VALUES (:ID, :TXT)");
    q.setParam("ID", 1);
    // a parameter the statement does not have
    try {
        // Binding a name the current text lacks throws right away instead of being kept for later.
        q.setParam("NOME", "x");
        FAIL() << "unknown parameter accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter 'NOME' not found"));
    }
    // a parameter without a value: the error names it
    try {
        // ID holds a value but TXT does not, and execute names the parameter it lacks.
        q.execute();
        FAIL() << "missing value accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No value for parameter 'TXT'"));
    }
    // malformed SQL
    Query bad(*db);
    bad.setSql("INSERT INTO t (id, txt) VALUES (2, 'a'");
    EXPECT_THROW(bad.execute(), DbError);
    bad.setSql("INSRT INTO t VALUES (3)");
    EXPECT_THROW(bad.execute(), DbError);
    // two statements in one text are refused, none of them runs
    bad.setSql("INSERT INTO t (id) VALUES (4); INSERT INTO t (id) VALUES (5)");
    EXPECT_THROW(bad.execute(), DbError);
    // Zero rows shows that none of the refused statements inserted anything.
    EXPECT_EQ(count(*db), 0);
}

TEST_P(QueryTest, valuesSurviveANewTextWithTheSameNames)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query q(*db);
    q.setSql("SELECT :A + 1 AS R, :B AS S");
    q.setParam("A", 41);
    q.setParam("B", "b");
    // The new text keeps the value of a name it shares with the old one, ignoring case (A becomes
    // a, so 41 + 1 = 42), and drops B.
    q.setSql("SELECT :a + 1 AS R");
    EXPECT_EQ(q.paramNames(), QStringList{"a"});
    q.open();
    EXPECT_EQ(q.field("r").toLongLong(), 42);
    q.setSql("SELECT :B AS S");
    // Mentioning B again in the text does not bring back the value dropped at the previous setSql.
    EXPECT_THROW(q.open(), DbError); // B was dropped by the text without it
}

TEST_P(QueryTest, severalQueriesReadAtOnceOnOneConnection)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    createTable(*db);
    Query ins(*db);
    ins.setSql("INSERT INTO t (id, txt) VALUES (:ID, :T)");
    for (int i = 1; i <= 50; ++i) {
        ins.setParam("ID", i);
        ins.setParam("T", QString::number(i));
        ins.execute();
    }
    Query outer(*db), inner(*db);
    outer.setSql("SELECT id FROM t ORDER BY id");
    inner.setSql("SELECT txt FROM t WHERE id = :ID");
    qint64 sum = 0, rows = 0;
    // outer stays open while inner is reopened on each row and upd writes, all on one connection.
    // The sum of 1 to 50 is 1275.
    for (outer.open(); !outer.eof(); outer.next()) {
        inner.setParam("ID", outer.field("id"));
        inner.open();
        ASSERT_FALSE(inner.eof());
        sum += inner.field("txt").toString().toLongLong();
        ++rows;
        // a write in the middle of reading
        Query upd(*db);
        upd.setSql("UPDATE t SET w = 1 WHERE id = :ID");
        upd.setParam("ID", outer.field("id"));
        EXPECT_EQ(upd.execute(), 1);
    }
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(sum, 50 * 51 / 2);
}

TEST_P(QueryTest, fieldsByNameWithoutCase)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query q(*db);
    q.setSql("SELECT 1 AS Codigo_Empresa, 'x' AS nome FROM DUAL");
    q.open();
    EXPECT_EQ(q.field("CODIGO_EMPRESA").toLongLong(), 1);
    EXPECT_EQ(q.field("Nome").toString(), "x");
    // Asking for a column the result lacks throws instead of returning an empty value.
    EXPECT_THROW(q.field("outro"), DbError);
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_P(QueryTest, textRulesMatchOnBothBackends)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Query q(*db);
    q.setSql("SELECT UPPER('são joão') U, LOWER('AÇÃO') L, CASE WHEN 'Abc' LIKE 'a%' THEN 1 ELSE 0 END CI FROM DUAL");
    q.open();
    EXPECT_EQ(q.field("U").toString(), QStringLiteral("SÃO JOÃO"));
    EXPECT_EQ(q.field("L").toString(), QStringLiteral("ação"));
    // 'Abc' does not match 'a%', so both backends must compare case-sensitively.
    EXPECT_EQ(q.field("CI").toLongLong(), 0); // LIKE tells capitals apart
    q.setSql("SELECT \"nao_existe\" FROM DUAL"); // a double-quoted name is a name, never a string
    EXPECT_THROW(q.open(), DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryTest, testing::ValuesIn(kBackends));

} // namespace
