// The host applies the user's locale at start (QApplication calls setlocale), and at the plants
// that locale writes numbers with a decimal comma. Numbers from the server must still read as the
// server wrote them: a weight of 12.345 kg is not 12 kg.
#include <BrazilianLocale.h>
#include <Database.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>


#include <cmath>
#include <limits>

using namespace engine;

namespace {

class NumberLocaleTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BrazilianLocale::use()) << "localedef could not build pt_BR.UTF-8 (Debian package locales)";
    }
    void TearDown() override { BrazilianLocale::reset(); }
};

struct NumberCase
{
    const char* what;
    const char* sql; // one value, the same text on both backends
    QMetaType::Type type;
    double real;  // for Double
    qint64 whole; // for LongLong
};

TEST_P(NumberLocaleTest, numbersFromTheServerReadAsWritten)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {"weight with three decimals", "CAST(12.345 AS numeric(12,3))", QMetaType::Double, 12.345, 0},
        {"negative thousandth", "CAST(-0.001 AS numeric(12,3))", QMetaType::Double, -0.001, 0},
        {"a million kilograms", "CAST(1234567.891 AS numeric(12,3))", QMetaType::Double, 1234567.891, 0},
        {"floating point half", "CAST(0.5 AS double precision)", QMetaType::Double, 0.5, 0},
        {"whole numeric", "CAST(1500 AS numeric)", QMetaType::LongLong, 0, 1500},
        {"largest integer", "CAST('9223372036854775807' AS bigint)", QMetaType::LongLong, 0,
         std::numeric_limits<qint64>::max()},
        {"smallest integer", "CAST('-9223372036854775808' AS bigint)", QMetaType::LongLong, 0,
         std::numeric_limits<qint64>::min()},
        {"numeric beyond a double", "CAST('1e400' AS numeric)", QMetaType::Double, inf, 0},
    };
    for (const NumberCase& c : cases) {
        Query q(*db);
        q.setSql(QStringLiteral("SELECT %1 AS V FROM DUAL").arg(QString::fromLatin1(c.sql)));
        q.open();
        const QVariant v = q.field(QStringLiteral("V"));
        EXPECT_EQ(v.typeId(), c.type) << c.what << ": " << v.typeName();
        if (c.type == QMetaType::LongLong)
            EXPECT_EQ(v.toLongLong(), c.whole) << c.what;
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.real) << c.what;
    }
    // A bound weight goes out and comes back the same way.
    Query q(*db);
    q.setSql(QStringLiteral("SELECT CAST(:W AS double precision) AS V FROM DUAL"));
    q.setParam(QStringLiteral("W"), 7.125);
    q.open();
    EXPECT_DOUBLE_EQ(q.field(QStringLiteral("V")).toDouble(), 7.125);
}

INSTANTIATE_TEST_SUITE_P(Backends, NumberLocaleTest, testing::ValuesIn(kBackends));

} // namespace
