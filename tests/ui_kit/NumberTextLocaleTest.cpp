// The numeric edit's text rules under the locale of a plant's workstation (decimal comma in the C
// library, as the host leaves it): typed decimals are kept and shown with the edit's own separator.
#include <BrazilianLocale.h>
#include <NumberText.h>

#include <gtest/gtest.h>

namespace {

class NumberTextLocaleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BrazilianLocale::use()) << "localedef could not build pt_BR.UTF-8 (Debian package locales)";
    }
    void TearDown() override { BrazilianLocale::reset(); }
};

TEST_F(NumberTextLocaleTest, typedDecimalsAreKeptAndWrittenWithTheEditsSeparator)
{
    struct Case
    {
        const char* typed;
        QChar sep;
        long double value;
        int decimals;
        const char* fixed;
        const char* grouped;
    };
    const Case cases[] = {
        {"1234,567", u',', 1234.567L, 3, "1234,567", "1.234,567"},
        {"-0,5", u',', -0.5L, 2, "-0,50", "-0,50"},
        {"12.345", u'.', 12.345L, 3, "12.345", "12,345"},
        {"1000000", u',', 1000000.0L, 0, "1000000", "1.000.000"},
        {"0,001", u',', 0.001L, 3, "0,001", "0,001"},
    };
    for (const Case& c : cases) {
        const long double v = NumberText::parse(QString::fromLatin1(c.typed), c.sep);
        EXPECT_NEAR(double(v), double(c.value), 1e-12) << c.typed;
        EXPECT_EQ(NumberText::fixed(v, c.decimals, c.sep), QString::fromLatin1(c.fixed)) << c.typed;
        EXPECT_EQ(NumberText::grouped(v, c.decimals, u',', u'.'), QString::fromLatin1(c.grouped)) << c.typed;
    }
    // Thousands of digits in fixed notation come out whole, with no locale mark.
    const QString huge = NumberText::fixed(1e300L, 2, u',');
    EXPECT_EQ(huge.size(), 301 + 3);
    EXPECT_TRUE(huge.endsWith(QStringLiteral(",00"))) << huge.right(10).toStdString();
}

} // namespace
