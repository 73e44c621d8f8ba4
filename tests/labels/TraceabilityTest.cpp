/*
 * Checks the label traceability statement from tracesql, and the TF_ConsultaEtiquetaDetalhe window
 * that shows it, once for each backend in kBackends. Table-driven scenarios build small chains on
 * a TracePlant and compare rowsOf() output exactly. Window tests capture the modal grid, or the
 * warning given when there are no rows. A last suite runs against a generated plant: for each kind
 * of source, it finds the lowest label id of that kind and checks that its traceability has the
 * expected shape.
 */
#include "TraceFixture.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <PlantBuilder.h>
#include <SqliteServerObjects.h>
#include <TF_ConsultaEtiquetaDetalhe.h>
#include <TraceabilitySql.h>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using Kind = TracePlant::Kind;

// Local date-time helper; without hours, it gives midnight of day.
QDateTime at(const QDate& day, int h = 0, int m = 0, int s = 0)
{
    return QDateTime(day, QTime(h, m, s));
}

// The same dd/MM/yyyy form that rowsOf() gives midnight dates, so expected rows can be built from
// relative days.
QString dmy(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// A label's traceability as the statement returns it for the day given.
QStringList trace(TracePlant& t, qint64 label, const QDate& day)
{
    engine::Query q(t.db());
    q.setSql(tracesql::traceabilityQuery());
    // The label id is bound as a double, and the inquiry time is 10:30 on day. The time is
    // arbitrary: the day is what selects the day-level rows.
    tracesql::bindTraceability(q, double(label), at(day, 10, 30));
    q.open();
    return rowsOf(q);
}

// A boneless label under order, printed at printed, with no slaughter date and no reception item.
qint64 boneless(TracePlant& t, qint64 order, const QDateTime& printed, double peso = 20)
{
    return t.box({Kind::Boneless, order, printed, peso, {}, {}});
}

// One scenario: builds its chains on its own day and names the label and the rows it must show.
struct Scenario
{
    // The label whose traceability is queried, and its exact expected rows in the order the
    // statement returns them.
    qint64 label = 0;
    QStringList rows;
};

struct Case
{
    const char* what;
    // Builds the scenario's data on the shared plant for the day given and returns what to check.
    std::function<Scenario(TracePlant&, const QDate&)> build;
};

// The cases share one TracePlant and run in this order. Entity and reception ids are therefore
// distinct across cases, because the fixture would insert them a second time.
const Case kCases[] = {
    {"received quarters name the supplier and the SIF of their traced record, summed per reception",
     [](TracePlant& t, const QDate& d) {
         t.entity(7, QStringLiteral("FRIGORÍFICO SERRA"));
         t.entity(8, QStringLiteral("CARNES DO VALE"));
         const qint64 o = t.order(d);
         const qint64 label = boneless(t, o, at(d, 8));
         const QDate a(2026, 2, 20);
         // The two quarters of reception 901 sum into one row: 30 + 20.5 = 50.500. The row carries
         // the SIF, because the traced record has one.
         t.weighing(o, t.receivedQuarter(7, 901, QStringLiteral("4321"), a), 30);
         t.weighing(o, t.receivedQuarter(7, 901, QStringLiteral("4321"), a), 20.5);
         // Reception 902 has a traced record with a null SIF, and 903 has none at all; both rows
         // show the supplier with no SIF. Each row's date is its quarter's slaughter date.
         t.weighing(o, t.receivedQuarter(8, 902, QVariant(), a.addDays(1)), 25);
         t.weighing(o, t.receivedQuarter(8, 903, QVariant(), a.addDays(-1), false), 12.25);
         // A SIF of a single space is expected to show no SIF suffix, just like a null one.
         t.weighing(o, t.receivedQuarter(7, 904, QStringLiteral(" "), a.addDays(2)), 5);
         // This weighing falls under a new order, not the label's, so reception 906 and its 99 kg
         // must not appear.
         t.weighing(t.order(d), t.receivedQuarter(7, 906, QStringLiteral("4321"), a), 99); // another order's
         return Scenario{label,
                         {"19/02/2026|903|8 - CARNES DO VALE|12.250",
                          "20/02/2026|901|7 - FRIGORÍFICO SERRA - SIF: 4321|50.500",
                          "21/02/2026|902|8 - CARNES DO VALE|25.000", "22/02/2026|904|7 - FRIGORÍFICO SERRA|5.000"}};
     }},
    {"a deboned bone-in label shows its quartering's lot at its deboning weight",
     [](TracePlant& t, const QDate& d) {
         const auto a = t.lot(d.addDays(-1), 1, QStringLiteral("FAZENDA BOA VISTA"), QStringLiteral("ARAGUAÍNA"),
                              QStringLiteral("TO"));
         const qint64 label = t.box({Kind::BoneIn, t.order(d, 1, false), at(d, 9), 101, {}, {}});
         // The quartering records 101 kg, but the expected row carries the deboning weight,
         // 98.750, from the weighing under the next day's order.
         t.quartering(label, a, 101);
         t.weighing(t.order(d.addDays(1)), label, 98.75);
         return Scenario{label, {dmy(d.addDays(-1)) + "|1|FAZENDA BOA VISTA - ARAGUAÍNA/TO|98.750"}};
     }},
    {"a bone-in label not deboned shows its own quarterings at their weights, summed per lot",
     [](TracePlant& t, const QDate& d) {
         const auto a =
             t.lot(d.addDays(-1), 1, QStringLiteral("FAZENDA ALEGRE"), QStringLiteral("GURUPI"), QStringLiteral("TO"));
         const auto b = t.lot(d.addDays(-1), 2, QStringLiteral("SÍTIO DO IPÊ"), QString(), QString());
         const qint64 label = t.box({Kind::BoneIn, t.order(d, 1, false), at(d, 9), 60, {}, {}});
         // Lot a is quartered twice under the label's own order, 55.5 + 4.5 = 60.000 in one row.
         // Lot b has no city or state, so its origin is just the farm name.
         t.quartering(label, a, 55.5);
         t.quartering(label, a, 4.5);
         t.quartering(label, b, 54.25);
         t.quartering(label, b, 99, t.order(d, 1, false)); // under another order: not the label's own
         return Scenario{label,
                         {dmy(d.addDays(-1)) + "|1|FAZENDA ALEGRE - GURUPI/TO|60.000",
                          dmy(d.addDays(-1)) + "|2|SÍTIO DO IPÊ|54.250"}};
     }},
    {"a bone-in label also lists the deboning of the boneless labels printed on its date",
     [](TracePlant& t, const QDate& d) {
         const auto own = t.lot(d.addDays(-1), 1, QStringLiteral("FAZENDA SÃO JOSÉ"), QStringLiteral("GURUPI"),
                                QStringLiteral("TO"));
         const qint64 label = t.box({Kind::BoneIn, t.order(d, 1, false), at(d, 7), 80, {}, {}});
         // The bone-in label's own lot appears at its quartering weight. The day's deboning
         // appears as well: the 40 kg weighing of a quarter from SÍTIO NOVO under the order of a
         // boneless label printed on d at 10:00. Rows come ordered by slaughter date.
         t.quartering(label, own, 80);
         const qint64 o = t.order(d);
         boneless(t, o, at(d, 10));
         t.debonedQuarter(o, t.lot(d.addDays(-2), 3, QStringLiteral("SÍTIO NOVO"), QString(), QString()), 40);
         return Scenario{label,
                         {dmy(d.addDays(-2)) + "|3|SÍTIO NOVO|40.000",
                          dmy(d.addDays(-1)) + "|1|FAZENDA SÃO JOSÉ - GURUPI/TO|80.000"}};
     }},
    {"a quartered label whose product is not bone-in has no bone-in rows, only its date's",
     [](TracePlant& t, const QDate& d) {
         const qint64 label = t.box({Kind::Boneless, t.order(d, 1, false), at(d, 7), 70, {}, {}});
         // The label is quartered but not bone-in, so FAZENDA PRÓPRIA must not appear; only the
         // day-level deboning of order o does.
         t.quartering(label, t.lot(d.addDays(-1), 1, QStringLiteral("FAZENDA PRÓPRIA"), QString(), QString()), 70);
         const qint64 o = t.order(d);
         boneless(t, o, at(d, 10));
         t.debonedQuarter(o, t.lot(d.addDays(-2), 2, QStringLiteral("FAZENDA DO DIA"), QString(), QString()), 33.3);
         return Scenario{label, {dmy(d.addDays(-2)) + "|2|FAZENDA DO DIA|33.300"}};
     }},
    {"a boneless label without a deboning chain lists the deboning of every label printed on its date",
     [](TracePlant& t, const QDate& d) {
         // The label's own order has a deboning order but no weighings, so its rows come from the
         // other labels printed on d.
         const qint64 label = boneless(t, t.order(d), at(d, 6));
         // Two labels of one order on the day: its weighings count once.
         const qint64 o = t.order(d);
         // Labels printed at 00:00 and 23:59:59 both belong to d. Order o is reached through two
         // labels, yet its weighings of 40 + 2.5 give one 42.500 row, not 85.
         boneless(t, o, at(d));
         boneless(t, o, at(d, 23, 59, 59));
         const auto a = t.lot(d.addDays(-2), 1, QStringLiteral("FAZENDA CONFIANÇA"), QStringLiteral("REDENÇÃO"),
                              QStringLiteral("PA"));
         t.debonedQuarter(o, a, 40);
         t.debonedQuarter(o, a, 2.5);
         // The day is half-open: midnight after belongs to the next day.
         const qint64 next = t.order(d.addDays(1));
         // A label at midnight of d+1 and one at 23:59:59 of d-1 both fall outside d, so FAZENDA
         // AMANHÃ and FAZENDA ONTEM stay out.
         boneless(t, next, at(d.addDays(1)));
         t.debonedQuarter(next, t.lot(d.addDays(-2), 2, QStringLiteral("FAZENDA AMANHÃ"), QString(), QString()), 11);
         const qint64 before = t.order(d.addDays(-1));
         boneless(t, before, at(d.addDays(-1), 23, 59, 59));
         t.debonedQuarter(before, t.lot(d.addDays(-2), 3, QStringLiteral("FAZENDA ONTEM"), QString(), QString()), 7);
         // A label of the day with quartering of its own does not bring its order's deboning.
         const qint64 bone = t.order(d);
         // This bone-in label printed on d has a quartering of its own, so its order's 9 kg
         // deboning from FAZENDA ALHEIA stays out.
         const qint64 quarter = t.box({Kind::BoneIn, bone, at(d, 12), 90, {}, {}});
         t.quartering(quarter, t.lot(d.addDays(-1), 4, QStringLiteral("FAZENDA QUARTO"), QString(), QString()), 90);
         t.debonedQuarter(bone, t.lot(d.addDays(-2), 5, QStringLiteral("FAZENDA ALHEIA"), QString(), QString()), 9);
         return Scenario{label, {dmy(d.addDays(-2)) + "|1|FAZENDA CONFIANÇA - REDENÇÃO/PA|42.500"}};
     }},
    {"lots of one date, sequence and origin are summed into one row",
     [](TracePlant& t, const QDate& d) {
         const qint64 label = boneless(t, t.order(d), at(d, 6));
         const qint64 o = t.order(d);
         boneless(t, o, at(d, 9));
         const QString farm = QStringLiteral("FAZENDA UNIÃO");
         // These two lots differ only in company (1 and 2) and share date, sequence and origin, so
         // 10 + 5 gives one 15.000 row.
         t.debonedQuarter(o, t.lot(d.addDays(-2), 1, farm, QStringLiteral("CÁCERES"), QStringLiteral("MT"), 1), 10);
         t.debonedQuarter(o, t.lot(d.addDays(-2), 1, farm, QStringLiteral("CÁCERES"), QStringLiteral("MT"), 2), 5);
         return Scenario{label, {dmy(d.addDays(-2)) + "|1|FAZENDA UNIÃO - CÁCERES/MT|15.000"}};
     }},
    {"a boneless label with its own deboning chain and no received input has no row",
     [](TracePlant& t, const QDate& d) {
         const qint64 o = t.order(d);
         const qint64 label = boneless(t, o, at(d, 8));
         // The label's own order deboned only a quartered quarter with no reception item, so the
         // expected list is empty.
         t.debonedQuarter(o, t.lot(d.addDays(-2), 1, QStringLiteral("FAZENDA ELO"), QString(), QString()), 40);
         return Scenario{label, {}};
     }},
    {"a boneless label with its own deboning chain shows only its received inputs",
     [](TracePlant& t, const QDate& d) {
         t.entity(9, QStringLiteral("FRIGORÍFICO NORTE"));
         const qint64 o = t.order(d);
         const qint64 label = boneless(t, o, at(d, 8));
         t.debonedQuarter(o, t.lot(d.addDays(-2), 1, QStringLiteral("FAZENDA ELO"), QString(), QString()), 40);
         // The same deboning chain, plus one received quarter under the label's order: only the
         // received input appears, at 15.000, and FAZENDA ELO does not.
         t.weighing(o, t.receivedQuarter(9, 905, QStringLiteral("777"), QDate(2026, 2, 10)), 15);
         return Scenario{label, {"10/02/2026|905|9 - FRIGORÍFICO NORTE - SIF: 777|15.000"}};
     }},
    {"an offal label: each lot of its scheduled day and company with carcass weighings carries its whole weight",
     [](TracePlant& t, const QDate& d) {
         // An offal label under a non-deboning order scheduled on d, for company 1.
         const qint64 label = t.box({Kind::Offal, t.order(d, 1, false), at(d, 10), 12.5, {}, {}});
         const auto a = t.lot(d, 1, QStringLiteral("FAZENDA UM"), QString(), QString());
         // Lot a gets a second carcass weighing, but still gives one row. Each qualifying lot
         // carries the label's whole 12.5 kg rather than a share of it.
         t.carcassWeighing(a.id); // a second carcass: still one row
         t.lot(d, 2, QStringLiteral("FAZENDA DOIS"), QString(), QString());
         // These lots are left out: one without a carcass weighing, one bought by company 2, and
         // one dated on the next day.
         t.lot(d, 3, QStringLiteral("FAZENDA SEM PESAGEM"), QString(), QString(), 1, false);
         t.lot(d, 4, QStringLiteral("FAZENDA OUTRA EMPRESA"), QString(), QString(), 2);
         t.lot(d.addDays(1), 1, QStringLiteral("FAZENDA AMANHÃ"), QString(), QString());
         return Scenario{label, {dmy(d) + "|1|FAZENDA UM|12.500", dmy(d) + "|2|FAZENDA DOIS|12.500"}};
     }},
};

class TraceabilityTest : public testing::TestWithParam<const char*>
{
};

// A plant that is not available on this backend ends the test with nothing checked.
TEST_P(TraceabilityTest, eachSourceGivesItsOriginsAndWeights)
{
    TracePlant t(GetParam());
    if (!t.available())
        return;
    // Each scenario on its own day: the day-level rows of one never reach another.
    QDate day(2026, 4, 1);
    // Each case starts 10 days after the previous one. The cases touch days from d-2 to d+1, so no
    // case's day-level rows reach another case.
    for (const Case& c : kCases) {
        const Scenario s = c.build(t, day);
        // The case's description is appended to the failure message.
        EXPECT_EQ(trace(t, s.label, day), s.rows) << c.what;
        day = day.addDays(10);
    }
}

TEST_P(TraceabilityTest, aDayWithoutDateGivesNoDayRows)
{
    TracePlant t(GetParam());
    if (!t.available())
        return;
    const QDate d(2026, 5, 1);
    // A boneless label with no deboning of its own, whose day has a label deboned from FAZENDA.
    const qint64 label = boneless(t, t.order(d), at(d, 6));
    const qint64 o = t.order(d);
    boneless(t, o, at(d, 9));
    t.debonedQuarter(o, t.lot(d.addDays(-2), 1, QStringLiteral("FAZENDA"), QString(), QString()), 10);

    engine::Query q(t.db());
    q.setSql(tracesql::traceabilityQuery());
    // A null QDateTime gives no day, so the statement returns no rows, even though the day's
    // deboning exists.
    tracesql::bindTraceability(q, double(label), QDateTime());
    q.open();
    EXPECT_TRUE(q.eof());
    // Rebinding with 23:59:59 of d and then closing and reopening runs the statement again. The
    // late time still selects day d's row.
    tracesql::bindTraceability(q, double(label), at(d, 23, 59, 59));
    q.close();
    q.open();
    EXPECT_EQ(rowsOf(q), QStringList{dmy(d.addDays(-2)) + "|1|FAZENDA|10.000"});
}

// ---- The window -------------------------------------------------------------------------------

class TraceabilityWindowTest : public testing::TestWithParam<const char*>
{
};

// One traced reception with a SIF and one without, both under the label's own order.
TEST_P(TraceabilityWindowTest, rowsShowTheWindowModallyWithTheWeightsFormatted)
{
    TracePlant t(GetParam());
    if (!t.available())
        return;
    t.entity(7, QStringLiteral("FRIGORÍFICO SERRA"));
    const QDate d(2026, 4, 1);
    const qint64 o = t.order(d);
    const qint64 label = boneless(t, o, at(d, 8));
    t.weighing(o, t.receivedQuarter(7, 901, QStringLiteral("4321"), QDate(2026, 3, 30)), 1234.5);
    t.weighing(o, t.receivedQuarter(7, 902, QVariant(), QDate(2026, 3, 31)), 0.25);

    MessageLog log;
    TF_ConsultaEtiquetaDetalhe w;
    QStringList shown;
    bool modal = false;
    QString title;
    // The handler runs once the modal window is shown. It records whether the window is w and
    // copies every shown grid row as '|'-joined cell texts. Closing the window lets exibirDetalhes
    // return.
    whenModalShown([&](QWidget* m) {
        modal = m == &w;
        title = m->windowTitle();
        ui::DataGrid* g = child<ui::DataGrid>(m, "cxGridDetalhe");
        // A missing grid leaves shown empty instead of crashing the handler.
        for (int r = 0; g && r < g->model()->shownRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                cells << g->model()->index(r, c).data().toString();
            shown << cells.join(u'|');
        }
        m->close();
    });
    w.exibirDetalhes(double(label), at(d, 10));

    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Detalhes Rastreabilidade"));
    // The window formats weights with a thousands dot and a decimal comma: 1234.5 shows as
    // "1.234,500" and 0.25 as "0,250". The dates come from the quarters' slaughter dates.
    EXPECT_EQ(shown, (QStringList{"30/03/2026|901|7 - FRIGORÍFICO SERRA - SIF: 4321|1.234,500",
                                  "31/03/2026|902|7 - FRIGORÍFICO SERRA|0,250"}));
    // No message may be shown on the way; any message that was captured is printed with the
    // failure.
    EXPECT_TRUE(log.texts.isEmpty()) << log.texts.join(u'\n').toStdString();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(TraceabilityWindowTest, noRowsWarnAndShowNoWindow)
{
    TracePlant t(GetParam());
    if (!t.available())
        return;
    const QDate d(2026, 4, 1);
    const qint64 o = t.order(d);
    const qint64 label = boneless(t, o, at(d, 8));
    // The label's own chain deboned only a quartered quarter, so the statement has no rows for it,
    // as in the matching case above.
    t.debonedQuarter(o, t.lot(d.addDays(-2), 1, QStringLiteral("FAZENDA ELO"), QString(), QString()), 40);

    MessageLog log;
    TF_ConsultaEtiquetaDetalhe w;
    bool shown = false;
    // Should the window wrongly open, this closes it instead of hanging the test.
    whenModalShown(
        [&](QWidget* m) {
            shown = true;
            m->close();
        },
        3000);
    w.exibirDetalhes(double(label), at(d, 10));
    // Processes pending events, so a window that opened late would be seen before the checks.
    QTest::qWait(0);

    // The only message is the warning that the label has no details, and the hook answers it with
    // Ok.
    EXPECT_EQ(log.texts, QStringList{"warning: Etiqueta informada não possui detalhes!"});
    EXPECT_FALSE(shown);
    EXPECT_FALSE(w.isVisible());
}

// This test needs no backend or data, only the window's construction and layout.
TEST(TraceabilityWindowLayout, theGridIsReadOnlyFitsItsWidthAndCentresItsHeaders)
{
    TF_ConsultaEtiquetaDetalhe w;
    ui::DataGrid* g = w.cxGridDetalhe;
    // The grid must be reachable both as a member and by its object name, which is how the modal
    // test finds it.
    ASSERT_EQ(g, w.findChild<ui::DataGrid*>(QStringLiteral("cxGridDetalhe")));
    QStringList captions;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        captions << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, (QStringList{"Data Abate", "Lote/Recepção", "Procedência", "Peso"}));
    EXPECT_EQ(g->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Only the horizontal-centre bit of the header alignment is checked.
    EXPECT_EQ(g->view()->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(g->view()->font().family(), QStringLiteral("Tahoma"));

    // The column widths are settled only once the window is shown and events have run.
    w.show();
    QTest::qWait(0);
    int widths = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        widths += g->view()->columnWidth(c);
    EXPECT_EQ(widths, g->view()->viewport()->width());
    // Widening the window by 200 must stretch the columns so they still fill the viewport exactly.
    w.resize(w.width() + 200, w.height());
    QTest::qWait(0);
    widths = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        widths += g->view()->columnWidth(c);
    EXPECT_EQ(widths, g->view()->viewport()->width());
}

// ---- A generated plant ------------------------------------------------------------------------

// How a source's label shows in its traceability.
enum class Shows {
    RowStartingWith,  // a row starting with the expected text
    ReceptionWithSif, // a row of the expected reception, naming a SIF
    ReceptionNoSif,   // a row of the expected reception, naming no SIF
    Rows,             // some row
    NoRow,
};

// A kind of label that the generated plant should contain, together with the check its
// traceability must pass.
struct Source
{
    const char* what;
    // The first label of the source by id: its id, the date the inquiry passes for it (slaughter
    // date, else production date) and the value its rows are checked against.
    const char* sql;
    Shows shows;
};

// The SQL of each source selects labels of one kind. Its third column is the expected value: a
// reception id, a "date|sequence|origin|" prefix built with TO_CHAR and the package function, or
// NULL when only the presence or absence of rows is checked.
const Source kSources[] = {
    {"a boneless label deboned from a quarter received with a SIF",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO), IR.ID_RECEPCAO_PRODUTO"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     "  JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO"
     "  JOIN QUARN_PCP.LOTE_ENTRADA LI ON LI.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
     "  JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LI.ID_ITEM_RECEPCAO_PRODUTO"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO'"
     "   AND EXISTS (SELECT 1 FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO RI"
     "                WHERE RI.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO AND RI.SIF IS NOT NULL)",
     Shows::ReceptionWithSif},
    {"a boneless label deboned from a quarter received without a SIF",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO), IR.ID_RECEPCAO_PRODUTO"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     "  JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO"
     "  JOIN QUARN_PCP.LOTE_ENTRADA LI ON LI.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
     "  JOIN QUARN_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = LI.ID_ITEM_RECEPCAO_PRODUTO"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO'"
     "   AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO RI"
     "                    WHERE RI.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO AND RI.SIF IS NOT NULL)",
     Shows::ReceptionNoSif},
    {"a bone-in label with quartering of its own",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO),"
     "       TO_CHAR(LA.DATA, 'DD/MM/YYYY') || '|' || LA.SEQUENCIA || '|' ||"
     "       QUARN_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE) || '|'"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND Q.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     "  JOIN QUARN_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
     "  JOIN QUARN_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CCO'",
     Shows::RowStartingWith},
    {"a boneless label without deboning of its own, printed on a day whose labels were deboned",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO), NULL"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO'"
     "   AND NOT EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P"
     "                     JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = P.ID_LOTE_ENTRADA"
     "                    WHERE P.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO)"
     "   AND EXISTS (SELECT 1 FROM QUARN_PCP.LOTE_ENTRADA LD"
     "                 JOIN QUARN_PCP.TABELA_PCP TD ON TD.ID_TABELA_PCP = LD.ID_TABELA_PCP"
     "                 JOIN QUARN_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = TD.ID_ORDEM_PRODUCAO"
     "                 JOIN QUARN_PCP.QUARTEIO QD ON QD.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
     "                WHERE LD.DATA_IMPRESSA = COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO)"
     "                  AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO QO WHERE QO.ID_LOTE_ENTRADA ="
     "                                  LD.ID_LOTE_ENTRADA AND QO.ID_TABELA_PCP = LD.ID_TABELA_PCP))",
     Shows::Rows},
    {"a boneless label deboned from quartered quarters only",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO), NULL"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     " WHERE PR.TIPO_CLASSIFICACAO = 'CSO'"
     "   AND EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P"
     "                 JOIN QUARN_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = P.ID_LOTE_ENTRADA"
     "                WHERE P.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO)"
     "   AND NOT EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P"
     "                     JOIN QUARN_PCP.LOTE_ENTRADA LI ON LI.ID_LOTE_ENTRADA = P.ID_LOTE_ENTRADA"
     "                    WHERE P.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO AND LI.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL)"
     "   AND NOT EXISTS (SELECT 1 FROM QUARN_PCP.QUARTEIO QO"
     "                    WHERE QO.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND QO.ID_TABELA_PCP = LE.ID_TABELA_PCP)",
     Shows::NoRow},
    {"an offal label whose scheduled day has a weighed slaughter lot of its company",
     "SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO),"
     "       TO_CHAR(LA.DATA, 'DD/MM/YYYY') || '|' || LA.SEQUENCIA || '|' ||"
     "       QUARN_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE) || '|'"
     "  FROM QUARN_PCP.LOTE_ENTRADA LE"
     "  JOIN QUARN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
     "  JOIN QUARN_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP"
     "  JOIN QUARN_PEC.LOTE_ABATE LA ON LA.DATA = T.DATA_PROGRAMACAO"
     "  JOIN QUARN_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
     " WHERE PR.TIPO_CLASSIFICACAO = 'MIU' AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
     "   AND EXISTS (SELECT 1 FROM QUARN_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)",
     Shows::RowStartingWith},
};

// Builds a whole plant through PlantBuilder and samples it, instead of using hand-made chains.
class TraceabilityOnGeneratedPlantTest : public testing::TestWithParam<const char*>
{
};

TEST_P(TraceabilityOnGeneratedPlantTest, everySourceHasALabelThatShowsIt)
{
    // The server objects are installed before the plant is created.
    plantdb::installServerObjects();
    QE_SCRATCH(target, GetParam());
    plantdb::PlantBuilder::create({target.url(), 3000, 11, false});
    auto db = target.component(QStringLiteral("Data_Base"));

    for (const Source& source : kSources) {
        engine::Query find(*db);
        // ORDER BY 1 LIMIT 1 picks the lowest label id of the source, so a given plant always
        // yields the same label.
        find.setSql(QString::fromUtf8(source.sql) + QStringLiteral(" ORDER BY 1 LIMIT 1"));
        find.open();
        // A plant without such a label stops the test here, because there would be nothing to
        // check.
        ASSERT_FALSE(find.eof()) << "the plant has no " << source.what;
        const qint64 label = find.value(0).toLongLong();
        // The date passed is the label's slaughter date, or its production date when it has none.
        const QDateTime date = find.value(1).toDateTime();
        const QVariant expected = find.value(2);

        engine::Query q(*db);
        q.setSql(tracesql::traceabilityQuery());
        tracesql::bindTraceability(q, double(label), date);
        q.open();
        const QStringList rows = rowsOf(q);
        const QString seen = QStringLiteral("label %1: ").arg(label) + rows.join(QStringLiteral("; "));
        // Splits each row into its '|' fields and reports whether any row passes the test.
        auto any = [&](const std::function<bool(const QStringList&)>& test) {
            return std::any_of(rows.begin(), rows.end(), [&](const QString& r) { return test(r.split(u'|')); });
        };
        switch (source.shows) {
        case Shows::RowStartingWith:
            EXPECT_TRUE(any([&](const QStringList& f) {
                // The row's first three fields are rejoined and given a trailing '|' to match the
                // prefix. A row "30/03/2026|1|FAZENDA X|12.500" matches the expected
                // "30/03/2026|1|FAZENDA X|", whatever its weight.
                return (f.mid(0, 3).join(u'|') + u'|') == expected.toString();
            })) << source.what
                << " must show " << expected.toString().toStdString() << "; " << seen.toStdString();
            break;
        case Shows::ReceptionWithSif:
            EXPECT_TRUE(any([&](const QStringList& f) {
                // Field 1 is the reception and field 2 the origin. The expected reception id is
                // compared as text.
                return f.value(1) == expected.toString() && f.value(2).contains(QStringLiteral(" - SIF: "));
            })) << source.what
                << "; " << seen.toStdString();
            break;
        case Shows::ReceptionNoSif:
            EXPECT_TRUE(any([&](const QStringList& f) {
                // For a reception with no SIF, the origin must not contain "SIF" anywhere.
                return f.value(1) == expected.toString() && !f.value(2).contains(QStringLiteral("SIF"));
            })) << source.what
                << "; " << seen.toStdString();
            break;
        case Shows::Rows:
            EXPECT_FALSE(rows.isEmpty()) << source.what << "; " << seen.toStdString();
            break;
        case Shows::NoRow:
            EXPECT_TRUE(rows.isEmpty()) << source.what << "; " << seen.toStdString();
            break;
        }
    }
}

// Each suite runs once for every backend name in kBackends, passed in as GetParam().
INSTANTIATE_TEST_SUITE_P(Backends, TraceabilityOnGeneratedPlantTest, testing::ValuesIn(kBackends));

INSTANTIATE_TEST_SUITE_P(Backends, TraceabilityTest, testing::ValuesIn(kBackends));
INSTANTIATE_TEST_SUITE_P(Backends, TraceabilityWindowTest, testing::ValuesIn(kBackends));

} // namespace
