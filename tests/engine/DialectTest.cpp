/*
 * Tests of Dialect, which rewrites Oracle-style items in SQL text for SQLite or PostgreSQL.
 * DialectRender compares the text each backend's dialect renders for a table of cases with the
 * expected output. DialectLive creates, by hand, the objects the rendered names point to:
 * schema.name on PostgreSQL and schema__name on SQLite, with SQLite sequences kept as rows of
 * qe_sequence. It then runs Oracle-style statements through Query on each backend and checks the
 * values that come back.
 */
#include <Database.h>
#include <DbError.h>
#include <Dialect.h>
#include <Query.h>
#include <ScratchDatabase.h>
#include <SqliteConnection.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>

using namespace engine;

namespace {

// Holds one input text and the exact text expected from each backend's dialect.
struct RenderCase
{
    const char* sql;
    const char* sqlite;
    const char* postgres;
};

// gtest prints a case through this function, so a failing case shows its input SQL.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.sql;
}

class DialectRender : public testing::TestWithParam<RenderCase>
{
};

TEST_P(DialectRender, rewritesOnlyItsItems)
{
    const RenderCase& c = GetParam();
    // Only the sql member of the render result is compared; both dialects render the same SqlText.
    const SqlText text(QString::fromUtf8(c.sql));
    EXPECT_EQ(Dialect(Backend::Sqlite).render(text).sql, QString::fromUtf8(c.sqlite));
    EXPECT_EQ(Dialect(Backend::Postgres).render(text).sql, QString::fromUtf8(c.postgres));
}

// The cases show the mapping. QUARN_PCP.LOTE_ENTRADA becomes quarn_pcp__lote_entrada on SQLite and
// quarn_pcp.lote_entrada on PostgreSQL. A package member gains "()". ":empresa" becomes ?1 or $1.
// NEXTVAL becomes a qe_nextval or nextval call. FROM DUAL is dropped, leaving its leading space.
// NVL becomes COALESCE on both, but TO_CHAR is rewritten to strftime only on SQLite.
INSTANTIATE_TEST_SUITE_P(
    Items, DialectRender,
    testing::Values(
        RenderCase{"SELECT LE.ID FROM QUARN_PCP.LOTE_ENTRADA LE", "SELECT LE.ID FROM quarn_pcp__lote_entrada LE",
                   "SELECT LE.ID FROM quarn_pcp.lote_entrada LE"},
        RenderCase{"SELECT QUARN.PKG_QUARN.Get_Empresa EMPRESA FROM DUAL",
                   "SELECT quarn__pkg_quarn__get_empresa() EMPRESA ",
                   "SELECT quarn.pkg_quarn__get_empresa() EMPRESA "},
        RenderCase{"SELECT QUARN.PKG_QUARN.SET_EMPRESA(:empresa) FROM dual",
                   "SELECT quarn__pkg_quarn__set_empresa(?1) ", "SELECT quarn.pkg_quarn__set_empresa($1) "},
        RenderCase{"SELECT QUARN_PCP.SQ_BLOQUEIO.NEXTVAL ID FROM DUAL", "SELECT qe_nextval('quarn_pcp__sq_bloqueio') ID ",
                   "SELECT nextval('quarn_pcp.sq_bloqueio') ID "},
        RenderCase{"SELECT SYSDATE Data, USER FROM DUAL",
                   "SELECT datetime('now','localtime') Data, qe_user() ",
                   "SELECT date_trunc('second', statement_timestamp()::timestamp) Data, upper(session_user) "},
        RenderCase{"SELECT NVL(BLOQUEADO, 0) FROM t", "SELECT COALESCE(BLOQUEADO, 0) FROM t",
                   "SELECT COALESCE(BLOQUEADO, 0) FROM t"},
        RenderCase{"SELECT TO_CHAR(NVL(a, b), 'DD/MM/YYYY HH24:MI:SS') FROM t",
                   "SELECT strftime('%d/%m/%Y %H:%M:%S', COALESCE(a, b)) FROM t",
                   "SELECT TO_CHAR(COALESCE(a, b), 'DD/MM/YYYY HH24:MI:SS') FROM t"},
        // Look-alikes stay untouched: aliases, columns, comments, literals, a user column of an alias.
        RenderCase{"SELECT X.USER_ID, T.SYSDATE_X, 'SYSDATE' /* NVL(QUARN.X) */ FROM FROM_DUAL D, DUAL_T",
                   "SELECT X.USER_ID, T.SYSDATE_X, 'SYSDATE' /* NVL(QUARN.X) */ FROM FROM_DUAL D, DUAL_T",
                   "SELECT X.USER_ID, T.SYSDATE_X, 'SYSDATE' /* NVL(QUARN.X) */ FROM FROM_DUAL D, DUAL_T"}));

// Each item run for real on each backend.
class DialectLive : public testing::TestWithParam<const char*>
{
protected:
    // Every name created here is spelled the way the dialect renders it for that backend, so the
    // Oracle-style statements in the tests reach these objects.
    void prepare(Database& db)
    {
        Connection& c = db.connection();
        if (c.backend() == Backend::Postgres) {
            c.runScript(QStringLiteral(
                "CREATE SCHEMA quarn; CREATE SCHEMA quarn_pcp;"
                "CREATE TABLE quarn_pcp.lote (id integer primary key, peso numeric(12,3), bloqueado integer,"
                " data timestamp(0));"
                "CREATE SEQUENCE quarn_pcp.sq_lote START 10;"
                "CREATE FUNCTION quarn.pkg_teste__dobro(v bigint) RETURNS bigint LANGUAGE sql AS 'SELECT v * 2';"
                "CREATE FUNCTION quarn.pkg_teste__sete() RETURNS bigint LANGUAGE sql AS 'SELECT 7';"));
        } else {
            // The stored value 9 with increment 1 makes the first NEXTVAL give 10, matching START
            // 10 on PostgreSQL.
            c.runScript(QStringLiteral(
                "CREATE TABLE quarn_pcp__lote (id integer primary key, peso real, bloqueado integer, data timestamp);"
                "INSERT INTO qe_sequence(name, value, increment) VALUES ('quarn_pcp__sq_lote', 9, 1);"));
            // The else branch takes the connection to be a SqliteConnection and registers the two
            // package functions on its native handle: dobro returns twice its argument, sete
            // returns 7.
            sqlite3* raw = static_cast<SqliteConnection&>(c).native();
            sqlite3_create_function_v2(
                raw, "quarn__pkg_teste__dobro", 1, SQLITE_UTF8, nullptr,
                [](sqlite3_context* ctx, int, sqlite3_value** v) { sqlite3_result_int64(ctx, sqlite3_value_int64(v[0]) * 2); },
                nullptr, nullptr, nullptr);
            sqlite3_create_function_v2(
                raw, "quarn__pkg_teste__sete", 0, SQLITE_UTF8, nullptr,
                [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, 7); }, nullptr, nullptr,
                nullptr);
        }
    }

    // An empty result records a failure but the value of column 0 is still returned; parameters
    // are bound by name without the colon.
    QVariant one(Database& db, const QString& sql, const QVariantMap& params = {})
    {
        Query q(db);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        EXPECT_FALSE(q.eof()) << sql.toStdString();
        return q.value(0);
    }
};

TEST_P(DialectLive, everyItemRuns)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    prepare(*db);

    // schema-qualified names and NVL
    Query ins(*db);
    ins.setSql(QStringLiteral("INSERT INTO QUARN_PCP.LOTE (ID, PESO, BLOQUEADO, DATA) VALUES (:ID, :PESO, :B, :D)"));
    ins.setParam("ID", 1);
    ins.setParam("PESO", 12.5);
    // An invalid QVariant binds NULL, so the NVL query below returns 0.
    ins.setParam("B", QVariant());
    // The stored time has no milliseconds, and TO_CHAR must give back "07/03/2026 08:05:09".
    ins.setParam("D", QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9)));
    EXPECT_EQ(ins.execute(), 1);
    EXPECT_EQ(one(*db, "SELECT NVL(L.BLOQUEADO, 0) FROM QUARN_PCP.LOTE L WHERE L.ID = 1").toLongLong(), 0);

    // TO_CHAR of a date
    EXPECT_EQ(one(*db, "SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM QUARN_PCP.LOTE").toString(),
              QStringLiteral("07/03/2026 08:05:09"));

    // package members, bare and with arguments, FROM DUAL
    EXPECT_EQ(one(*db, "SELECT QUARN.PKG_TESTE.SETE FROM DUAL").toLongLong(), 7);
    // V = 21 goes through the rendered positional parameter, and the doubled result is 42.
    EXPECT_EQ(one(*db, "SELECT QUARN.PKG_TESTE.DOBRO(:V) R FROM DUAL", {{"V", 21}}).toLongLong(), 42);

    // sequences give distinct increasing values, also several in one statement
    const qint64 a = one(*db, "SELECT QUARN_PCP.SQ_LOTE.NEXTVAL FROM DUAL").toLongLong();
    const qint64 b = one(*db, "SELECT QUARN_PCP.SQ_LOTE.NEXTVAL FROM DUAL").toLongLong();
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 11);
    Query many(*db);
    // One row exists, so one row is inserted, with the next value 12, which becomes MAX(ID).
    many.setSql("INSERT INTO QUARN_PCP.LOTE (ID, PESO) SELECT QUARN_PCP.SQ_LOTE.NEXTVAL, PESO FROM QUARN_PCP.LOTE");
    EXPECT_EQ(many.execute(), 1);
    EXPECT_EQ(one(*db, "SELECT MAX(ID) FROM QUARN_PCP.LOTE").toLongLong(), 12);

    // SYSDATE is the server's wall clock in whole seconds; USER is the login, in capitals
    const QDateTime now = one(*db, "SELECT SYSDATE FROM DUAL").toDateTime();
    // SYSDATE must be within 5 seconds of the local clock and carry no milliseconds.
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(now.time().msec(), 0);
    const QString user = one(*db, "SELECT USER FROM DUAL").toString();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_EQ(user, user.toUpper());
}

// Each call takes its own sequence's next value, also several sequences in one row and thousands
// of rows in one statement; a missing sequence fails alone and the next call works.
TEST_P(DialectLive, sequencesStepOneCallAtATime)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    prepare(*db);
    Connection& c = db->connection();
    // A second sequence is made that starts at 100 on each backend, using the same mechanism as
    // prepare.
    c.runScript(c.backend() == Backend::Postgres
                    ? QStringLiteral("CREATE SEQUENCE quarn_pcp.sq_caixa START 100")
                    : QStringLiteral("INSERT INTO qe_sequence(name, value, increment) VALUES ('quarn_pcp__sq_caixa', 99, 1)"));

    Query row(*db);
    row.setSql("SELECT QUARN_PCP.SQ_LOTE.NEXTVAL A, QUARN_PCP.SQ_CAIXA.NEXTVAL B, QUARN_PCP.SQ_LOTE.NEXTVAL C FROM DUAL");
    row.open();
    // A and C both draw from SQ_LOTE and get 10 and 11 in some order, so only their sum is
    // checked; B draws 100 from its own sequence.
    EXPECT_EQ(row.field("A").toLongLong() + row.field("C").toLongLong(), 10 + 11);
    EXPECT_EQ(row.field("B").toLongLong(), 100);
    row.close();

    // A statement on a missing sequence throws, and the next call on SQ_CAIXA still gives 101.
    EXPECT_THROW(one(*db, "SELECT QUARN_PCP.SQ_NENHUMA.NEXTVAL FROM DUAL"), DbError);
    EXPECT_EQ(one(*db, "SELECT QUARN_PCP.SQ_CAIXA.NEXTVAL FROM DUAL").toLongLong(), 101);

    Query seed(*db);
    seed.setSql("INSERT INTO QUARN_PCP.LOTE (ID, PESO) VALUES (1, 1)");
    seed.execute();
    Query doubling(*db);
    doubling.setSql("INSERT INTO QUARN_PCP.LOTE (ID, PESO) SELECT QUARN_PCP.SQ_LOTE.NEXTVAL, PESO FROM QUARN_PCP.LOTE");
    for (int i = 0; i < 12; ++i) // 1 + 1 + 2 + ... + 2048 rows
        doubling.execute();
    // Twelve doublings leave 2^12 = 4096 rows: the seed plus 4095 inserted rows.
    EXPECT_EQ(one(*db, "SELECT COUNT(*) FROM QUARN_PCP.LOTE").toLongLong(), 4096);
    EXPECT_EQ(one(*db, "SELECT COUNT(DISTINCT ID) FROM QUARN_PCP.LOTE").toLongLong(), 4096);
    // The inserted rows take 12 through 4106 from SQ_LOTE, which stood at 11, so all 4096 IDs are
    // distinct and the largest is 11 + 4095.
    EXPECT_EQ(one(*db, "SELECT MAX(ID) FROM QUARN_PCP.LOTE").toLongLong(), 11 + 4095);
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectLive, testing::ValuesIn(kBackends));

} // namespace
