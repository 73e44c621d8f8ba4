#include <SqlFilters.h>

#include <Query.h>
#include <SqlText.h>

#include <gtest/gtest.h>

namespace {

struct Replace
{
    const char* text;
    const char* find;
    const char* by;
    const char* expected;
};

// "aaa" with "a"→"aa" gives six a's, because inserted text is never scanned again. "aaaa" with
// "aa" matches twice without overlap. An empty search text leaves the input as it is.
TEST(SubstituirTexto, replacesLeftToRightWithoutRescanning)
{
    const Replace cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"}, {"aaa", "a", "aa", "aaaaaa"}, // a replacement is never scanned again
        {"aaaa", "aa", "b", "bb"},       {"Abc a", "a", "-", "Abc -"}, // case matters
        {"abc", "", "Z", "abc"},         {"abc", "x", "Z", "abc"},     {"::a::", "::", ":", ":a:"},
    };
    for (const Replace& c : cases)
        EXPECT_EQ(SubstituirTexto(c.text, c.find, c.by), QString::fromUtf8(c.expected)) << c.text << " / " << c.find;
}

const QString kPallet = QStringLiteral("SELECT ID FROM T WHERE 1 = 1\n"
                                       "/*P_PALLET(I)*/ AND ID_PALLET = :ID_PALLET /*P_PALLET(F)*/\n"
                                       "AND CODIGO_EMPRESA = :EMPRESA");

TEST(AlternarFiltrosSQL, switchedOffBlockLosesItsParameterAndGetsItBack)
{
    engine::Query q;
    q.setSql(kPallet);
    // Parameters are listed in order of appearance.
    ASSERT_EQ(q.paramNames(), QStringList({"ID_PALLET", "EMPRESA"}));
    q.setParam("EMPRESA", 3);

    AlternarFiltrosSQL(q, {"P_PALLET"}, false);
    EXPECT_EQ(q.sql(), QStringLiteral("SELECT ID FROM T WHERE 1 = 1\n"
                                      "/*P_PALLET(R) AND ID_PALLET = ::ID_PALLET P_PALLET(R)*/\n"
                                      "AND CODIGO_EMPRESA = :EMPRESA"));
    EXPECT_EQ(q.paramNames(), QStringList({"EMPRESA"}));
    EXPECT_EQ(q.param("EMPRESA").toInt(), 3); // values of kept names survive

    // Switching a block to the state it already has leaves the text unchanged.
    AlternarFiltrosSQL(q, {"P_PALLET"}, false); // already off: nothing changes
    AlternarFiltrosSQL(q, {"P_PALLET"}, true);
    EXPECT_EQ(q.sql(), kPallet);
    EXPECT_EQ(q.paramNames(), QStringList({"ID_PALLET", "EMPRESA"}));
    AlternarFiltrosSQL(q, {"P_PALLET"}, true); // already on
    EXPECT_EQ(q.sql(), kPallet);
}

// Every block with the name switches. The off text then holds no parameters at all, even though
// :SIF appears twice.
TEST(AlternarFiltrosSQL, switchesEveryBlockOfAName)
{
    const QString on = QStringLiteral("SELECT 1 FROM A WHERE 1 = 1 /*P_SIF(I)*/ AND A.SIF = :SIF /*P_SIF(F)*/\n"
                                      "UNION ALL\n"
                                      "SELECT 2 FROM B WHERE 1 = 1 /*P_SIF(I)*/ AND B.SIF = :SIF /*P_SIF(F)*/");
    const QString off = AlternarFiltrosTexto(on, {"P_SIF"}, false);
    EXPECT_EQ(off, QStringLiteral("SELECT 1 FROM A WHERE 1 = 1 /*P_SIF(R) AND A.SIF = ::SIF P_SIF(R)*/\n"
                                  "UNION ALL\n"
                                  "SELECT 2 FROM B WHERE 1 = 1 /*P_SIF(R) AND B.SIF = ::SIF P_SIF(R)*/"));
    EXPECT_TRUE(engine::SqlText(off).paramNames().isEmpty());
    EXPECT_EQ(AlternarFiltrosTexto(off, {"P_SIF"}, true), on);
}

// Names where one begins like the other must switch independently, in either order of appearance.
TEST(AlternarFiltrosSQL, namesThatBeginAlikeAreIndependent)
{
    const std::pair<QString, QString> pairs[] = {
        {"P_ETIQUETA", "P_ETIQUETAS_ATIVAS"},
        {"P_SIF", "P_SIF_ORIGEM"},
        {"P_LINHA_PRODUCAO", "P_SEM_LINHA_PRODUCAO"},
    };
    // Builds a block whose marker, column and parameter all use the given name.
    auto block = [](const QString& name) { return QStringLiteral("/*%1(I)*/ AND X.%1 = :%1 /*%1(F)*/\n").arg(name); };
    for (const auto& [a, b] : pairs) {
        // Each pair is tried in both orders, so neither name can be taken for part of the other.
        for (const bool aFirst : {true, false}) {
            SCOPED_TRACE((a + u'/' + b + (aFirst ? " a first" : " b first")).toStdString());
            const QString on =
                QStringLiteral("SELECT 1 FROM X WHERE 1 = 1\n") + (aFirst ? block(a) + block(b) : block(b) + block(a));
            engine::Query q;
            q.setSql(on);
            AlternarFiltrosSQL(q, {a}, false);
            EXPECT_EQ(q.paramNames(), QStringList({b}));
            AlternarFiltrosSQL(q, {b}, false);
            EXPECT_TRUE(q.paramNames().isEmpty());
            AlternarFiltrosSQL(q, {a}, true);
            EXPECT_EQ(q.paramNames(), QStringList({a}));
            AlternarFiltrosSQL(q, {b}, true);
            EXPECT_EQ(q.sql(), on);
            // Off and on again in one call each, listing both names.
            AlternarFiltrosSQL(q, {b, a}, false);
            EXPECT_TRUE(q.paramNames().isEmpty());
            AlternarFiltrosSQL(q, {a, b}, true);
            EXPECT_EQ(q.sql(), on);
        }
    }
}

} // namespace
