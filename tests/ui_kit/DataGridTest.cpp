/*
 * Exercises DataGrid on a three-row list: ticking with the mouse and with Space, header sorting,
 * the value filter menu, the column chooser, the memo pop-up, fitted widths, where a reloaded list
 * starts, and the view's palette. The fixture defines six columns: SELECIONADO is the tick column,
 * and ID_INTERNO is hidden; neither can be customized. It adds a sum over PESO and a count over ID
 * to the footer and loads the rows through reload(). Footer texts are expected with a comma as the
 * decimal mark.
 */
#include "GridFixtures.h"
#include "support/UiTestHelpers.h"

#include <DataGrid.h>
#include <GridFooter.h>
#include <GridMemoPopup.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace ui;

namespace {

// A 322-character memo, 22 characters of prefix plus 300 accented letters, placed in row 0's
// OBSERVACAO.
const QString kMemo = QStringLiteral("Parecer da qualidade: ") + QString(300, u'é');

class DataGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QVector<GridColumn> columns(6);
        const QStringList fields{"SELECIONADO", "ID", "NOME", "PESO", "OBSERVACAO", "ID_INTERNO"};
        const QStringList captions{"", "Código", "Nome", "Peso", "Observação", ""};
        const int widths[] = {25, 60, 200, 100, 150, 0};
        for (int i = 0; i < 6; ++i) {
            columns[i].field = fields[i];
            columns[i].caption = captions[i];
            columns[i].width = widths[i];
        }
        // The tick column is left out of both the column chooser and the filter menus, as the
        // tests below check.
        columns[0].customizable = false;
        columns[0].filterable = false;
        columns[3].format = ",0.000";
        columns[4].memoPopup = QSize(300, 190);
        columns[5].visible = false;
        columns[5].customizable = false;
        grid.setColumns(columns);
        // PESO sums 10.5 + 20.25 + 1.0 = 31.75, shown as "31,750"; the ID count is expected at "1"
        // with one ticked row and at "0" with none.
        grid.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false}, {"ID", SummaryKind::Count, ",0", true}});
        grid.resize(700, 300);
        grid.show();
        reload();
    }
    void reload()
    {
        // Rows 0 and 2 share the name Bento so that sorting by NOME has a tie; row 1's memo is
        // null.
        TableCursor cursor({"SELECIONADO", "ID", "NOME", "PESO", "OBSERVACAO", "ID_INTERNO"},
                           {{0, 1, "Bento", 10.5, kMemo, 100},
                            {0, 2, "Ávila", 20.25, QVariant(), 200},
                            {0, 3, "Bento", 1.0, "curta", 300}});
        grid.model()->load(cursor, false);
    }
    QRect cell(int row, const QString& field) const
    {
        // The cell's rectangle in viewport coordinates, used to aim mouse clicks.
        return grid.view()->visualRect(grid.model()->index(row, grid.model()->columnOf(field)));
    }
    QStringList chooserFields()
    {
        QStringList fields;
        // Reads the chooser entries from the header menu of column 1; each action's data holds a
        // field name.
        for (QAction* a : grid.headerMenu(1)->findChild<QMenu*>("gridColumnChooser")->actions())
            fields << a->data().toString();
        return fields;
    }
    QString footer(const QString& field) const { return grid.footer()->text(grid.model()->columnOf(field)); }

    DataGrid grid;
};

TEST_F(DataGridTest, clickingTheCheckBoxPostsAtOnceAndSpaceTogglesBack)
{
    QSignalSpy ticks(&grid, &DataGrid::tickChanged);
    // Builds the option the way an item view draws a checkable cell, so the style can say where
    // row 1's check box sits.
    QStyleOptionViewItem option;
    option.initFrom(grid.view());
    option.rect = cell(1, "SELECIONADO");
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid.view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid.view());
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, box.center());

    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks[0][0].toInt(), 1);
    EXPECT_TRUE(grid.model()->isTicked(1));
    EXPECT_EQ(grid.checkedRows(), (QVector<int>{1}));
    EXPECT_EQ(footer("ID"), "1");

    // Space acts on the current list row, so row 1 is made current first.
    grid.setCurrentListRow(1);
    pressKey(grid.view(), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_FALSE(grid.model()->isTicked(1));
    EXPECT_EQ(ticks.count(), 2);
    EXPECT_EQ(footer("ID"), "0");
}

TEST_F(DataGridTest, headerClickSortsAndTicksStayWithTheirRows)
{
    grid.model()->setTicked(0, true);
    QHeaderView* header = grid.view()->horizontalHeader();
    const int nome = grid.model()->columnOf("NOME");
    // 10 pixels into the NOME header section, halfway down its height.
    const QPoint onNome(header->sectionViewportPosition(nome) + 10, header->height() / 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onNome);
    const Qt::SortOrder first = grid.model()->sortOrder();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onNome);
    EXPECT_EQ(grid.model()->sortColumn(), nome);
    EXPECT_NE(grid.model()->sortOrder(), first) << "a second click reverses the order";
    // Fixes the order as ascending, so the checks below do not depend on which order the first
    // click chose.
    grid.view()->sortByColumn(nome, Qt::AscendingOrder);

    QStringList names;
    QList<bool> ticked;
    for (int row = 0; row < 3; ++row) {
        names << grid.model()->index(row, nome).data().toString();
        ticked << (grid.model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
    }
    EXPECT_EQ(names, (QStringList{"Ávila", "Bento", "Bento"}));
    // The tick set on list row 0 (Bento, ID 1) moves with its row to view row 1; Ávila and the
    // other Bento stay unticked.
    EXPECT_EQ(ticked, (QList<bool>{false, true, false}));

    reload();
    // The reload clears the sort and its header indicator, so row 0 is back as listed.
    EXPECT_EQ(grid.model()->index(0, nome).data().toString(), "Bento") << "a reload shows the list order again";
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

TEST_F(DataGridTest, filterMenuNarrowsTheRowsAndTheFooterFollows)
{
    EXPECT_EQ(footer("PESO"), "31,750");
    EXPECT_EQ(grid.headerMenu(0)->findChild<QMenu*>("gridFilterMenu"), nullptr) << "the tick column has no filter";

    QMenu* values = grid.headerMenu(grid.model()->columnOf("NOME"))->findChild<QMenu*>("gridFilterMenu");
    ASSERT_NE(values, nullptr);
    QStringList texts;
    for (QAction* a : values->actions())
        texts << a->text();
    // Entry 0 clears the filter; the others are the distinct names in order, with one entry
    // covering both Bento rows.
    EXPECT_EQ(texts, (QStringList{"(Todos)", "Ávila", "Bento"}));
    values->actions()[2]->trigger();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    // Only the two Bento rows remain: 10.5 + 1.0 = 11.5.
    EXPECT_EQ(footer("PESO"), "11,500");

    grid.headerMenu(grid.model()->columnOf("NOME"))->findChild<QMenu*>("gridFilterMenu")->actions()[0]->trigger();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(footer("PESO"), "31,750");
}

TEST_F(DataGridTest, columnChooserOffersCustomizableColumnsAndShownColumnsFollowTheHeader)
{
    // Only customizable columns are offered; the hidden ID_INTERNO is also absent from
    // shownColumns.
    EXPECT_EQ(chooserFields(), (QStringList{"ID", "NOME", "PESO", "OBSERVACAO"}));
    EXPECT_EQ(grid.shownColumns(), (QVector<int>{0, 1, 2, 3, 4}));

    for (QAction* a : grid.headerMenu(1)->findChild<QMenu*>("gridColumnChooser")->actions()) {
        if (a->data() == "PESO")
            a->trigger();
    }
    EXPECT_FALSE(grid.isColumnVisible("PESO"));
    grid.view()->horizontalHeader()->moveSection(2, 1); // NOME before ID
    // shownColumns lists logical indexes in header order and leaves out hidden ones: NOME (2) now
    // comes before ID (1), and PESO (3) is gone.
    EXPECT_EQ(grid.shownColumns(), (QVector<int>{0, 2, 1, 4}));
    grid.setColumnVisible("PESO", true);
    // PESO comes back at its old place, after ID.
    EXPECT_EQ(grid.shownColumns(), (QVector<int>{0, 2, 1, 3, 4}));
}

TEST_F(DataGridTest, memoColumnOpensItsTextInAPopupOfItsSize)
{
    const int obs = grid.model()->columnOf("OBSERVACAO");
    grid.view()->setCurrentIndex(grid.model()->index(0, obs));
    pressKey(grid.view(), Qt::Key_F2);
    ASSERT_TRUE(grid.memoPopup()->isVisible());
    EXPECT_EQ(grid.memoPopup()->text(), kMemo);
    // The size is the memoPopup value given to the column in the fixture.
    EXPECT_EQ(grid.memoPopup()->size(), QSize(300, 190));
    grid.memoPopup()->hide();

    grid.view()->setCurrentIndex(grid.model()->index(0, grid.model()->columnOf("NOME")));
    pressKey(grid.view(), Qt::Key_F2);
    EXPECT_FALSE(grid.memoPopup()->isVisible()) << "plain columns have no pop-up";
}

TEST_F(DataGridTest, fittedWidthsFillTheGridInProportion)
{
    grid.setFitWidths(true);
    grid.resize(1000, 300);
    QApplication::processEvents();
    const int available = grid.view()->viewport()->width();
    int total = 0;
    for (int c : grid.shownColumns())
        total += grid.view()->columnWidth(c);
    // The shown widths must add up exactly to the viewport width, with no pixel left over from
    // rounding.
    EXPECT_EQ(total, available);
    // Set widths 60 and 200 keep their proportion within rounding.
    const double ratio = double(grid.view()->columnWidth(2)) / grid.view()->columnWidth(1);
    // Column 2 (NOME, set to 200) over column 1 (ID, set to 60) is about 3.33.
    EXPECT_NEAR(ratio, 200.0 / 60.0, 0.1);

    // Hiding a column spreads its width over the rest, and the sum must still equal the viewport
    // width.
    grid.setColumnVisible("OBSERVACAO", false);
    total = 0;
    for (int c : grid.shownColumns())
        total += grid.view()->columnWidth(c);
    EXPECT_EQ(total, available);
}

// A grid far wider than itself, as the label list is: a tick column, then many others.
constexpr int kWideColumns = 30;

void loadWide(DataGrid& grid)
{
    QStringList fields;
    for (const GridColumn& c : grid.model()->columns())
        fields << c.field;
    // 200 rows: column 0 holds 0 (unticked), and any other cell holds row × 100 + column, e.g. 307
    // at row 3, column 7.
    TableCursor cursor(fields, 200, [](int row, int column) { return column == 0 ? QVariant(0) : row * 100 + column; });
    grid.model()->load(cursor, false);
    QApplication::processEvents();
}

std::unique_ptr<DataGrid> wideGrid()
{
    // Column widths add up to 25 + 29 × 120 = 3505 pixels in a grid 400 pixels wide, so there is
    // always room to scroll right.
    auto grid = std::make_unique<DataGrid>();
    QVector<GridColumn> columns(kWideColumns);
    for (int c = 0; c < kWideColumns; ++c) {
        columns[c].field = c == 0 ? QStringLiteral("SELECIONADO") : QStringLiteral("C%1").arg(c);
        columns[c].caption = c == 0 ? QString() : QStringLiteral("Coluna %1").arg(c);
        columns[c].width = c == 0 ? 25 : 120;
    }
    grid->setColumns(columns);
    grid->resize(400, 300);
    grid->show();
    loadWide(*grid);
    return grid;
}

// Whatever the last list was left at, a new one starts at its first row and first shown column.
TEST(WideDataGrid, aNewListStartsAtItsFirstCell)
{
    const struct
    {
        const char* name;
        std::function<void(DataGrid&)> leave; // besides scrolling to the right end
        int firstColumn;                      // the first column shown
    } cases[] = {
        {"scrolled only", [](DataGrid&) {}, 0},
        {"current cell far right on the last row",
         [](DataGrid& g) { g.view()->setCurrentIndex(g.model()->index(199, kWideColumns - 1)); }, 0},
        {"sorted by a far column from its header",
         [](DataGrid& g) {
             QHeaderView* h = g.view()->horizontalHeader();
             // Scrolls first so that the header section of column 28 is on screen before it is
             // clicked.
             g.view()->horizontalScrollBar()->setValue(g.view()->horizontalScrollBar()->maximum());
             QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                               QPoint(h->sectionViewportPosition(kWideColumns - 2) + 10, h->height() / 2));
         },
         0},
        {"tick column dragged to the far right",
         [](DataGrid& g) { g.view()->horizontalHeader()->moveSection(0, kWideColumns - 1); }, 1},
        {"tick column hidden, current cell far down",
         [](DataGrid& g) {
             g.setColumnVisible(QStringLiteral("SELECIONADO"), false);
             g.view()->setCurrentIndex(g.model()->index(150, 20));
         },
         1},
    };
    // Each case gets a fresh grid, so no state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = wideGrid();
        QTableView* view = grid->view();
        c.leave(*grid);
        // Every case then scrolls to the right end; the assertion makes sure there is something
        // for the reload to undo.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        ASSERT_GT(view->horizontalScrollBar()->value(), 0);

        // The reload under test, on the same grid and the same columns.
        loadWide(*grid);

        EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        // firstColumn is 1 when the tick column has been moved to the end or hidden, leaving
        // logical column 1 at the start of the view.
        const QRect first = view->visualRect(grid->model()->index(0, c.firstColumn));
        EXPECT_EQ(first.x(), 0) << "the first shown column starts the view";
        EXPECT_EQ(first.y(), 0);
        EXPECT_EQ(view->currentIndex().column(), c.firstColumn);
        EXPECT_EQ(grid->currentListRow(), 0);
    }
}

TEST_F(DataGridTest, usesTheWindowsStandardColours)
{
    const QPalette p = grid.view()->palette();
    EXPECT_EQ(p.color(QPalette::AlternateBase), QColor(241, 240, 237));
    EXPECT_EQ(p.color(QPalette::Highlight), QColor(10, 36, 106));
    EXPECT_EQ(p.color(QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_TRUE(grid.view()->alternatingRowColors());
    EXPECT_EQ(grid.view()->font().family(), "Verdana");
    // The header's background is looked for by its #rrggbb name inside the header's style sheet.
    EXPECT_TRUE(grid.view()->horizontalHeader()->styleSheet().contains(QColor(222, 222, 188).name()));
}

} // namespace
