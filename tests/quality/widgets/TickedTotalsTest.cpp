// The selection totals kept tick by tick equal the totals counted over every shown row, under each
// of the three rules, through a random walk of single ticks, mass changes, sorts and filters on a
// list whose ids repeat in runs (the rule that counts a run of one id once).
#include "../../ui_kit/GridFixtures.h"

#include <GridModel.h>
#include <GridSelection.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using selection::TickedTotals;

const QStringList fields{"SELECIONADO", "ID_LOTE_ENTRADA", "QUANTIDADE_ETIQUETA", "PESO", "STATUS"};

// 3000 unticked label rows; column 4 holds one of four situations, for a filter.
void loadRuns(ui::GridModel& model)
{
    constexpr int rows = 3000;
    QVector<ui::GridColumn> columns;
    for (const QString& f : fields) {
        ui::GridColumn c;
        c.field = f;
        columns << c;
    }
    model.setColumns(columns);
    TableCursor cursor(fields, rows, [](int r, int c) -> QVariant {
        switch (c) {
        case 0: return 0;
        case 1: return r % 50 == 7 ? QVariant() : QVariant(r / 3); // runs of three rows share an id
        case 2: return r % 4 + 1;
        case 3: return r % 17 == 0 ? QVariant() : QVariant(1.001 * (r % 29) + 0.5);
        default: return QStringLiteral("Situação %1").arg(r % 4);
        }
    });
    model.load(cursor, false);
}

TEST(TickedTotalsTest, totalsKeptTickByTickEqualTheTotalsCountedOverEveryRow)
{
    ui::GridModel model;
    loadRuns(model);

    const selection::TotalColumns& names = selection::labelColumns();
    struct Kept
    {
        TickedTotals totals;
        selection::Totals (*full)(const ui::GridModel&, const selection::TotalColumns&);
        const char* rule;
    };
    std::vector<Kept> kept{{{TickedTotals::Rule::AdjacentIdsOnce, names}, selection::tickedTotals, "ids once"},
                           {{TickedTotals::Rule::Rows, names}, selection::tickedRowTotals, "rows"},
                           {{TickedTotals::Rule::Sums, names}, selection::tickedSums, "sums"}};
    for (Kept& k : kept)
        k.totals.recount(model);

    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        const int what = int(random() % 100);
        if (what == 0) {
            model.sort(int(random() % fields.size()), random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        } else if (what == 1) {
            model.setFilter(4, {QStringLiteral("Situação 1"), QStringLiteral("Situação 3")});
        } else if (what == 2) {
            model.clearFilters();
        } else if (what == 3) {
            selection::mark(model, selection::Mark::Invert);
        } else {
            // Mostly near the last tick, so that runs of one id get ticked and unticked inside.
            const int shown = model.shownRowCount();
            const int at = std::clamp(int(step % 7 == 0 ? random() % shown : (random() % 9) + (step * 31) % shown), 0,
                                      shown - 1);
            const int row = model.listRow(at);
            const bool ticked = !model.isTicked(row);
            model.setTicked(row, ticked);
            for (Kept& k : kept)
                k.totals.tick(model, row, ticked);
        }
        // After a new order, a filter or a mass change the totals are counted again at the next tick.
        if (what <= 3)
            continue;
        for (Kept& k : kept) {
            const selection::Totals full = k.full(model, names);
            ASSERT_EQ(k.totals.totals().quantity, full.quantity) << k.rule << " step " << step;
            ASSERT_NEAR(k.totals.totals().weight, full.weight, 1e-6) << k.rule << " step " << step;
        }
    }
}

// What a page shows: after a single tick the totals kept by tick(), after anything else current()
// alone; either way the totals counted over every shown row.
TEST(TickedTotalsTest, currentTotalsEqualAFullCountAfterEveryKindOfChange)
{
    ui::GridModel model;
    loadRuns(model);
    const selection::TotalColumns& names = selection::labelColumns();
    TickedTotals kept(TickedTotals::Rule::AdjacentIdsOnce, names);
    std::mt19937 random(5);
    for (int step = 0; step < 2000; ++step) {
        const int what = int(random() % 100);
        if (what == 0) {
            model.sort(int(random() % fields.size()), random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        } else if (what == 1) {
            model.setFilter(4, {QStringLiteral("Situação 0"), QStringLiteral("Situação 2")});
        } else if (what == 2) {
            model.clearFilters();
        } else if (what == 3) {
            selection::mark(model, random() % 2 ? selection::Mark::Invert : selection::Mark::Tick);
        } else if (what == 4) {
            model.clear();
            ASSERT_EQ(kept.current(model).quantity, 0) << "step " << step;
            loadRuns(model); // a new list: every row unticked
        } else if (model.shownRowCount() > 0) {
            const int row = model.listRow(int(random() % model.shownRowCount()));
            const bool ticked = !model.isTicked(row);
            model.setTicked(row, ticked);
            kept.tick(model, row, ticked);
        }
        const selection::Totals full = selection::tickedTotals(model, names);
        const selection::Totals& shown = kept.current(model);
        ASSERT_EQ(shown.quantity, full.quantity) << "step " << step << " change " << what;
        ASSERT_NEAR(shown.weight, full.weight, 1e-6) << "step " << step << " change " << what;
    }
}

} // namespace
