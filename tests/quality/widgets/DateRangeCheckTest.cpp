// The check of a ticked date range, shared by the labels, documents and returns pages: which text
// refuses it and which date takes the focus.
#include <DateRangeCheck.h>
#include <DateRangeFilter.h>
#include <MaskedDateEdit.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

namespace {

using Edge = DateRangeRefusal::Edge;

TEST(DateRangeCheck, refusesAMissingDayOrAnEndBeforeTheStartWithTheRangesName)
{
    const QDate day(2026, 3, 2), next(2026, 3, 3), none;
    struct Case
    {
        const char* name;
        QDate from, to;
        const char* text; // nullptr: the range is accepted
        Edge edge;
    };
    const Case cases[] = {
        {"Data Bloqueio", day, day, nullptr, Edge::From},
        {"Data Bloqueio", day, next, nullptr, Edge::From},
        {"Data Bloqueio", none, day, "ATENÇÃO! É necessário informar a Data Bloqueio Inicial. Por favor verifique.",
         Edge::From},
        {"Data Produção", none, none, "ATENÇÃO! É necessário informar a Data Produção Inicial. Por favor verifique.",
         Edge::From},
        {"Data Abate", day, none, "ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.", Edge::To},
        {"Data Bloqueio", next, day,
         "ATENÇÃO! A Data Bloqueio Final deverá ser maior ou igual a Data Bloqueio Inicial. Por favor verifique.",
         Edge::To},
        {"Data Produção", next, day,
         "ATENÇÃO! A Data Produção Final deverá ser maior ou igual a Data Produção Inicial. Por favor verifique.",
         Edge::To},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.from.toString().toStdString() + " - " +
                     c.to.toString().toStdString());
        const std::optional<DateRangeRefusal> r = dateRangeRefusal(QString::fromUtf8(c.name), c.from, c.to);
        ASSERT_EQ(r.has_value(), c.text != nullptr);
        if (!r)
            continue;
        EXPECT_EQ(r->text, QString::fromUtf8(c.text));
        EXPECT_EQ(r->edge, c.edge);
    }
}

// The filter asks only while its box is ticked, and points at the date to correct.
TEST(DateRangeCheck, theFilterRefusesOnlyWhileTickedAndPointsAtTheDateToCorrect)
{
    QWidget window;
    auto* range = new DateRangeFilter(QStringLiteral("Data Abate"),
                                      {QStringLiteral("CkB_Data"), QStringLiteral("Lbl_Data"),
                                       QStringLiteral("Edt_DataInicio"), QStringLiteral("Edt_DataFinal")},
                                      &window);
    // The owner's part: ticking enables both dates, blank.
    QObject::connect(range, &DateRangeFilter::clicked, range, [range] { range->switchTo(range->isChecked()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto typeDate = [](MaskedDateEdit* edit, const char* digits) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QString::fromLatin1(digits));
    };

    EXPECT_FALSE(range->refusal(QStringLiteral("Data Abate"))) << "unticked, blank dates are no filter";
    QTest::mouseClick(range->box(), Qt::LeftButton);
    ASSERT_TRUE(range->isChecked());
    struct Case
    {
        const char* from;
        const char* to;
        const char* text; // nullptr: accepted
        MaskedDateEdit* edit;
    } cases[] = {
        {"", "", "ATENÇÃO! É necessário informar a Data Abate Inicial. Por favor verifique.", range->from()},
        {"02032026", "", "ATENÇÃO! É necessário informar a Data Abate Final. Por favor verifique.", range->to()},
        {"03032026", "02032026",
         "ATENÇÃO! A Data Abate Final deverá ser maior ou igual a Data Abate Inicial. Por favor verifique.",
         range->to()},
        {"02032026", "03032026", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        typeDate(range->from(), c.from);
        typeDate(range->to(), c.to);
        const auto refusal = range->refusal(QStringLiteral("Data Abate"));
        ASSERT_EQ(refusal.has_value(), c.text != nullptr);
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->text, QString::fromUtf8(c.text));
        EXPECT_EQ(refusal->edit, c.edit);
    }

    typeDate(range->to(), "");
    ASSERT_TRUE(range->refusal(QStringLiteral("Data Abate")));
    QTest::mouseClick(range->box(), Qt::LeftButton);
    EXPECT_FALSE(range->isChecked());
    EXPECT_FALSE(range->refusal(QStringLiteral("Data Abate"))) << "an unticked range is no filter";
}

} // namespace
