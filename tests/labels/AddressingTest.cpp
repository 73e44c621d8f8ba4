/*
 * Tests the window that lists a label's addressing history, on each backend in kBackends, through
 * a TracePlant fixture. SetUp skips unavailable backends and seeds three chambers and four
 * addresses, one of them (303) without a chamber. The tests write history rows out of date order,
 * open the window with abrir and compare the grid's rows, rendered cell by cell. The last tests
 * check that the window grows with its rows up to a screen's height, and its captions and
 * read-only grid, which need no plant.
 */
#include "TraceFixture.h"

#include <DataGrid.h>
#include <TF_ConsultaEtiquetaEnderecamento.h>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

// Builds a March 2026 timestamp; at(5, 10) shows in the grid as "05/03/2026 10:00:00".
QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m));
}

// What the grid shows, row by row, in its order.
QStringList shown(ui::DataGrid* g)
{
    // Each row's cells are joined with '|', so an empty cell shows as adjacent bars, as in
    // "||DOCA|".
    QStringList rows;
    for (int r = 0; r < g->model()->shownRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            cells << g->model()->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

class AddressingTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TracePlant>(GetParam());
        // Skipping in SetUp skips the test body too, so the tests never touch a missing plant.
        if (!t->available())
            GTEST_SKIP();
        t->chamber(201, QStringLiteral("CÂMARA 01 - CONGELADOS"));
        t->chamber(202, QStringLiteral("CÂMARA 02 - RESFRIADOS"));
        t->chamber(203, QStringLiteral("CÂMARA 03 - EXPEDIÇÃO"));
        t->address(301, QStringLiteral("RUA A - POSIÇÃO 01"), 201);
        t->address(302, QStringLiteral("RUA B - POSIÇÃO 02"), 202);
        // The address with no chamber, whose history row shows an empty chamber cell.
        t->address(303, QStringLiteral("DOCA"), QVariant());
        t->address(304, QStringLiteral("RUA C - POSIÇÃO 03"), 203);
    }

    std::unique_ptr<TracePlant> t;
};

TEST_P(AddressingTest, theHistoryIsOldestFirstAndFallsBackForMissingPlaces)
{
    const qint64 label = t->plant().label();
    // The box's current place, which the history row with no place of its own falls back to.
    t->placeLabel(label, 304);
    // Written out of order: the list orders by date.
    t->addressing(label, at(5, 10), QVariant(), QVariant(), QVariant(), QStringLiteral("CAMARISTA05"));
    t->addressing(label, at(1, 8), at(2, 9), 201, 301, QStringLiteral("CAMARISTA01"));
    t->addressing(label, at(3, 7), at(4, 6), 201, 302, QStringLiteral("CAMARISTA03"));
    t->addressing(label, at(2, 9), at(3, 7), QVariant(), 302, QStringLiteral("CAMARISTA02"));
    t->addressing(label, at(4, 6), at(5, 10), QVariant(), 303, QStringLiteral("CAMARISTA04"));
    // A row for another label, placed in a listed chamber and address, that must not appear in
    // this label's list.
    t->addressing(t->plant().label(), at(1, 1), QVariant(), 202, 302, QStringLiteral("OUTRA ETIQUETA"));

    TF_ConsultaEtiquetaEnderecamento w;
    ASSERT_TRUE(w.abrir(label));
    EXPECT_EQ(shown(w.cxGridEnderecamento),
              (QStringList{
                  "01/03/2026 08:00:00|02/03/2026 09:00:00|CÂMARA 01 - CONGELADOS|RUA A - POSIÇÃO 01|CAMARISTA01",
                  // no chamber of its own: its address's chamber
                  "02/03/2026 09:00:00|03/03/2026 07:00:00|CÂMARA 02 - RESFRIADOS|RUA B - POSIÇÃO 02|CAMARISTA02",
                  // a chamber of its own wins over its address's
                  "03/03/2026 07:00:00|04/03/2026 06:00:00|CÂMARA 01 - CONGELADOS|RUA B - POSIÇÃO 02|CAMARISTA03",
                  // an address without a chamber
                  "04/03/2026 06:00:00|05/03/2026 10:00:00||DOCA|CAMARISTA04",
                  // no place of its own: where the box is now, without a chamber
                  "05/03/2026 10:00:00|||RUA C - POSIÇÃO 03|CAMARISTA05",
              }));
}

TEST_P(AddressingTest, anEmptyHistoryOpensNothingAndEachLabelReplacesTheLastOne)
{
    const qint64 placed = t->plant().label(), never = t->plant().label(), unplaced = t->plant().label();
    t->addressing(placed, at(1, 8), QVariant(), 201, 301, QStringLiteral("CAMARISTA01"));
    t->addressing(unplaced, at(2, 8), QVariant(), QVariant(), QVariant(), QStringLiteral("CAMARISTA02"));

    TF_ConsultaEtiquetaEnderecamento w;
    // A label with no history makes abrir return false and leaves the grid empty.
    EXPECT_FALSE(w.abrir(never));
    EXPECT_FALSE(w.cxGridEnderecamento->hasRows());
    // The id as the inquiry holds it, a floating-point number.
    EXPECT_TRUE(w.abrir(QVariant(double(placed))));
    EXPECT_EQ(shown(w.cxGridEnderecamento),
              QStringList{"01/03/2026 08:00:00||CÂMARA 01 - CONGELADOS|RUA A - POSIÇÃO 01|"
                          "CAMARISTA01"});
    // Reopening on an empty history after a full one must clear the earlier rows, not keep them.
    EXPECT_FALSE(w.abrir(never));
    EXPECT_TRUE(shown(w.cxGridEnderecamento).isEmpty());
    // No place of its own and none now: the row still shows.
    EXPECT_TRUE(w.abrir(unplaced));
    EXPECT_EQ(shown(w.cxGridEnderecamento), QStringList{"02/03/2026 08:00:00||||CAMARISTA02"});
}

TEST_P(AddressingTest, theWindowIsAsTallAsItsRowsUpToALimit)
{
    // Gives a new label `rows` history rows one hour apart, so each label's row count is known.
    auto history = [&](int rows) {
        const qint64 label = t->plant().label();
        for (int i = 0; i < rows; ++i)
            t->addressing(label, at(1, 0).addSecs(i * 3600), QVariant(), 201, 301, QStringLiteral("CAMARISTA"));
        return label;
    };
    const qint64 one = history(1), ten = history(10), thirty = history(30);
    TF_ConsultaEtiquetaEnderecamento w;
    auto shownFor = [&](qint64 label) {
        w.hide();
        EXPECT_TRUE(w.abrir(label));
        w.show();
        // Lets pending events run, so the height and scroll bar reflect the rows just loaded.
        QTest::qWait(0);
        return std::pair{w.height(), w.cxGridEnderecamento->view()->verticalScrollBar()->maximum()};
    };
    const auto [h1, scroll1] = shownFor(one);
    const auto [h10, scroll10] = shownFor(ten);
    const auto [h30, scroll30] = shownFor(thirty);
    EXPECT_LT(h1, h10);
    EXPECT_LT(h10, h30);
    EXPECT_EQ(scroll10, 0) << "ten rows show whole";
    EXPECT_GT(scroll30, 0) << "thirty rows scroll";
    EXPECT_LE(h30, 768 - 60) << "the tallest window fits a 1366x768 screen with its frame and task bar";
    EXPECT_EQ(scroll1, 0);
}

TEST(AddressingWindowLayout, captionsInTheirOrderOverAReadOnlyGridThatFitsItsWidth)
{
    TF_ConsultaEtiquetaEnderecamento w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Movimentação de Endereçamento"));
    ui::DataGrid* g = w.cxGridEnderecamento;
    // The member must be the child of that object name, since code may find the grid by name.
    ASSERT_EQ(g, w.findChild<ui::DataGrid*>(QStringLiteral("cxGridEnderecamento")));
    QStringList captions;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        captions << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, (QStringList{"Data Entrada", "Data Saída", "Câmara", "Endereço", "Usuário"}));
    EXPECT_EQ(g->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

INSTANTIATE_TEST_SUITE_P(Backends, AddressingTest, testing::ValuesIn(kBackends));

} // namespace
