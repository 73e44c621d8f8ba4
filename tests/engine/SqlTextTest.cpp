/*
 * Checks how SqlText finds named parameters in a statement and how Dialect turns them into
 * numbered placeholders. Each ParamCase gives a statement, the names paramNames must list, the
 * names the SQLite rendering sends, and the final SQLite text. A separate test checks Postgres
 * numbering.
 */
#include <Dialect.h>
#include <SqlText.h>

#include <QtPrinters.h>

#include <gtest/gtest.h>

using engine::Backend;
using engine::Dialect;
using engine::SqlText;

namespace {

struct ParamCase
{
    const char* what;
    const char* sql;
    QStringList params;       // every parameter the query lists
    QStringList sent;         // those that reach the server, in placeholder order
    const char* sqliteText;   // the final text on SQLite
};

// Lets gtest name a failing case by its description instead of printing the struct's bytes.
void PrintTo(const ParamCase& c, std::ostream* os)
{
    *os << c.what;
}

class ParamParsing : public testing::TestWithParam<ParamCase>
{
};

TEST_P(ParamParsing, namesAndFinalText)
{
    const ParamCase& c = GetParam();
    const SqlText text(QString::fromUtf8(c.sql));
    // paramNames keeps the spelling of each name's first appearance and also includes names found
    // in comments.
    EXPECT_EQ(text.paramNames(), c.params) << c.what;
    const auto rendered = Dialect(Backend::Sqlite).render(text);
    // Only parameters outside comments are sent. A repeated name reuses its first number, e.g. :B,
    // :A, :B, :C renders as ?1, ?2, ?1, ?3.
    EXPECT_EQ(rendered.params, c.sent) << c.what;
    EXPECT_EQ(rendered.sql, QString::fromUtf8(c.sqliteText)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamParsing,
    testing::Values(
        ParamCase{"one name three times", "SELECT :A FROM t WHERE x = :A OR y = :A", {"A"}, {"A"},
                  "SELECT ?1 FROM t WHERE x = ?1 OR y = ?1"},
        ParamCase{"names differing in case are one", "WHERE a = :Empresa AND b = :EMPRESA AND c = :empresa",
                  {"Empresa"}, {"Empresa"}, "WHERE a = ?1 AND b = ?1 AND c = ?1"},
        ParamCase{"order of first appearance", "VALUES (:B, :A, :B, :C)", {"B", "A", "C"}, {"B", "A", "C"},
                  "VALUES (?1, ?2, ?1, ?3)"},
        ParamCase{"doubled colon is a literal colon", "SELECT '1' || ::X FROM t", {}, {}, "SELECT '1' || :X FROM t"},
        ParamCase{"switched-off block needs no value",
                  "SELECT 1 FROM t WHERE 1=1 /*P_PALLET(R) AND ID_PALLET = ::ID_PALLET P_PALLET(R)*/ AND e = :E",
                  {"E"}, {"E"},
                  "SELECT 1 FROM t WHERE 1=1 /*P_PALLET(R) AND ID_PALLET = :ID_PALLET P_PALLET(R)*/ AND e = ?1"},
        ParamCase{"a name inside a comment is listed but not sent", "/* :A */ SELECT :B", {"A", "B"}, {"B"},
                  "/* :A */ SELECT ?1"},
        ParamCase{"line comment", "SELECT 1 -- :A and ::B\nFROM t WHERE c = :C", {"A", "C"}, {"C"},
                  "SELECT 1 -- :A and :B\nFROM t WHERE c = ?1"},
        ParamCase{"colons in literals and quoted names", "SELECT 'a:B', '12::30', \"x:Y\" FROM t", {}, {},
                  "SELECT 'a:B', '12::30', \"x:Y\" FROM t"},
        ParamCase{"quote doubled inside a literal", "SELECT 'it''s :X' , :Y", {"Y"}, {"Y"}, "SELECT 'it''s :X' , ?1"},
        ParamCase{"assignment is no parameter", "x := :V", {"V"}, {"V"}, "x := ?1"},
        ParamCase{"numeric name", "WHERE k = :1", {"1"}, {"1"}, "WHERE k = ?1"},
        ParamCase{"accented name", "WHERE k = :DESCRIÇÃO", {"DESCRIÇÃO"}, {"DESCRIÇÃO"}, "WHERE k = ?1"}));

TEST(ParamParsing, postgresPlaceholders)
{
    const SqlText text(QStringLiteral("SELECT :A, :B, :a"));
    // :a is the same parameter as :A, so it reuses $1 instead of becoming $3.
    EXPECT_EQ(Dialect(Backend::Postgres).render(text).sql, QStringLiteral("SELECT $1, $2, $1"));
}

} // namespace
