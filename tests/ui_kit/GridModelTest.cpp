#include "GridFixtures.h"

#include <GridModel.h>

#include <Database.h>
#include <Query.h>
#include <ScratchDatabase.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace ui;

namespace {

const QStringList kFields{"SELECIONADO", "ID", "NOME", "PESO", "QTDE", "DATA"};

QVector<GridColumn> sampleColumns()
{
    QVector<GridColumn> columns;
    for (const QString& f : kFields) {
        GridColumn c;
        c.field = f;
        c.caption = f.left(1) + f.mid(1).toLower();
        columns.push_back(c);
    }
    columns[3].format = ",0.000";
    columns[4].format = ",0";
    return columns;
}

std::vector<std::vector<QVariant>> sampleRows()
{
    const QDateTime afternoon(QDate(2026, 3, 2), QTime(13, 45));
    return {
        {0, 1, "Bento", 10.5, 1, QDate(2026, 3, 1)}, {0, 2, "Ávila", 20.25, 2, afternoon},
        {0, 3, "abel", QVariant(), 1, QVariant()},   {0, 4, "Carlos", 30.0, QVariant(), QDate(2026, 2, 28)},
        {0, 5, "Bento", 5.0, 3, QDate(2026, 3, 1)},
    };
}

void loadSample(GridModel& model, std::vector<std::vector<QVariant>> rows = sampleRows())
{
    TableCursor cursor(kFields, std::move(rows));
    model.load(cursor, false);
}

QList<int> shownIds(const GridModel& model)
{
    QList<int> ids;
    model.forEachShown([&](int r) { ids.push_back(model.value(r, "ID").toInt()); });
    return ids;
}

class GridModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumns(sampleColumns());
        loadSample(model);
    }
    int idColumn() const { return model.columnOf("ID"); }
    GridModel model;
};

TEST_F(GridModelTest, passesQtModelTesterThroughTicksSortsFiltersAndReloads)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setData(model.index(1, model.tickColumn()), Qt::Checked, Qt::CheckStateRole);
    model.sort(model.columnOf("NOME"), Qt::DescendingOrder);
    model.setFilter(model.columnOf("NOME"), {"Bento"});
    model.retickShown([](int, bool ticked) { return !ticked; });
    model.clearFilters();
    loadSample(model);
    model.clear();
    loadSample(model);
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(GridModelTest, tickPostsAtOnceAndFiresTheChangeWithTheListRow)
{
    model.sort(model.columnOf("ID"), Qt::DescendingOrder); // shown row 0 is list row 4
    QSignalSpy ticks(&model, &GridModel::tickChanged);
    QSignalSpy cells(&model, &GridModel::dataChanged);

    ASSERT_TRUE(model.setData(model.index(0, model.tickColumn()), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.isTicked(4));
    EXPECT_EQ(model.data(model.index(0, model.tickColumn()), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(model.value(4, "SELECIONADO").toInt(), 1);
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks[0][0].toInt(), 4);
    EXPECT_TRUE(ticks[0][1].toBool());
    EXPECT_EQ(cells.count(), 1);

    // Setting the same value again is no change; other columns are read-only.
    model.setData(model.index(0, model.tickColumn()), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(model.setData(model.index(0, idColumn()), 99, Qt::EditRole));
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(model.value(4, "ID").toInt(), 5);

    model.setData(model.index(0, model.tickColumn()), 0, Qt::EditRole);
    EXPECT_FALSE(model.isTicked(4));
    EXPECT_EQ(ticks.count(), 2);
}

TEST_F(GridModelTest, sortIsStableAndKeepsTicksOnTheirRows)
{
    model.setTicked(1, true); // id 2
    model.setTicked(4, true); // id 5
    struct Case
    {
        const char* field;
        Qt::SortOrder order;
        QList<int> ids;
    };
    const Case cases[] = {
        // Collation ignores case and accents first; equal names keep their list order.
        {"NOME", Qt::AscendingOrder, {3, 2, 1, 5, 4}},         {"NOME", Qt::DescendingOrder, {4, 1, 5, 2, 3}},
        {"PESO", Qt::AscendingOrder, {3, 5, 1, 2, 4}}, // null first
        {"DATA", Qt::AscendingOrder, {3, 4, 1, 5, 2}},         {"QTDE", Qt::DescendingOrder, {5, 2, 1, 3, 4}},
        {"SELECIONADO", Qt::DescendingOrder, {2, 5, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        model.sort(model.columnOf(c.field), c.order);
        EXPECT_EQ(shownIds(model), c.ids) << c.field << " " << c.order;
        for (int row = 0; row < model.rowCount(); ++row) {
            const int id = model.data(model.index(row, idColumn()), Qt::EditRole).toInt();
            const auto state =
                model.data(model.index(row, model.tickColumn()), Qt::CheckStateRole).value<Qt::CheckState>();
            EXPECT_EQ(state == Qt::Checked, id == 2 || id == 5) << c.field << " id " << id;
        }
    }
}

TEST_F(GridModelTest, filteredRowsAreNotWalkedAsShownButStayInTheList)
{
    model.setTicked(1, true); // id 2, filtered out below
    model.setTicked(4, true); // id 5
    model.sort(model.columnOf("ID"), Qt::DescendingOrder);
    model.setFilter(model.columnOf("NOME"), {"Bento"});

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shownIds(model), (QList<int>{5, 1}));
    EXPECT_EQ(model.checkedRows(), (QVector<int>{4}));
    QList<int> listOrder;
    model.forEachInListOrder([&](int r) { listOrder.push_back(r); });
    EXPECT_EQ(listOrder, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(model.shownRow(1), -1);

    // A mass change reaches the shown rows only.
    model.retickShown([](int, bool) { return true; });
    EXPECT_TRUE(model.isTicked(0));
    EXPECT_FALSE(model.isTicked(2));
    EXPECT_FALSE(model.isTicked(3));

    // A second column's filter narrows further; a filter on a formatted column matches its shown text.
    model.setFilter(model.columnOf("PESO"), {"5,000"});
    EXPECT_EQ(shownIds(model), (QList<int>{5}));
    model.clearFilters();
    EXPECT_EQ(shownIds(model), (QList<int>{5, 4, 3, 2, 1}));
}

TEST_F(GridModelTest, footerSummariesFollowTicksFiltersAndReloads)
{
    model.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false},
                        {"QTDE", SummaryKind::Count, ",0", false},
                        {"ID", SummaryKind::Sum, ",0", true}});
    QSignalSpy changed(&model, &GridModel::summariesChanged);
    const int peso = model.columnOf("PESO"), qtde = model.columnOf("QTDE"), id = idColumn();
    auto texts = [&] { return QStringList{model.summaryText(peso), model.summaryText(qtde), model.summaryText(id)}; };

    EXPECT_EQ(texts(), (QStringList{"65,750", "4", "0"}));
    model.setTicked(1, true);
    model.setTicked(3, true);
    EXPECT_EQ(texts(), (QStringList{"65,750", "4", "6"}));
    model.setFilter(model.columnOf("NOME"), {"Bento", "Carlos"});
    EXPECT_EQ(texts(), (QStringList{"45,500", "2", "4"}));
    model.retickShown([](int, bool ticked) { return !ticked; });
    EXPECT_EQ(texts(), (QStringList{"45,500", "2", "6"}));

    loadSample(model, {{0, 7, "Dora", 1234567.891, 10, QVariant()}, {1, 8, "Eva", 0.109, QVariant(), QVariant()}});
    EXPECT_EQ(texts(), (QStringList{"1.234.568,000", "1", "8"})) << "the tick value of the list is taken";
    model.clear();
    EXPECT_EQ(texts(), (QStringList{"0,000", "0", "0"}));
    EXPECT_GE(changed.count(), 6);
}

TEST(GridColumnDataTest, widensColumnsThatChangeKind)
{
    struct Case
    {
        const char* what;
        std::vector<QVariant> values;
        CellKind kind;
        QStringList texts; // valueAt as text; "<null>" for nulls
    };
    const Case cases[] = {
        {"integers then a real", {1, 2.5}, CellKind::Real, {"1", "2.5"}},
        {"nulls before text", {QVariant(), QVariant(), "x"}, CellKind::Text, {"<null>", "<null>", "x"}},
        {"integer then text", {7, QVariant(), "x"}, CellKind::Text, {"7", "<null>", "x"}},
        {"32-bit then 64-bit", {5, qint64(1) << 40}, CellKind::Integer, {"5", "1099511627776"}},
        {"only nulls", {QVariant(), QVariant()}, CellKind::Null, {"<null>", "<null>"}},
    };
    for (const Case& c : cases) {
        TableCursor cursor({"V"}, int(c.values.size()), [&](int r, int) { return c.values[r]; });
        GridColumnData d;
        while (cursor.fetch())
            d.appendFrom(cursor, 0);
        d.finish();
        EXPECT_EQ(d.kind(), c.kind) << c.what;
        QStringList texts;
        for (qsizetype r = 0; r < d.size(); ++r)
            texts << (d.isNull(r) ? QStringLiteral("<null>") : d.valueAt(r).toString());
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST(GridColumnDataTest, repetitiveTextIsCodedAndDistinctTextFallsBackIntact)
{
    constexpr int rows = 80000; // more distinct values than 16-bit codes reach
    struct Case
    {
        const char* what;
        std::function<QString(int)> text;
        bool coded;
    };
    const Case cases[] = {
        {"statuses",
         [](int r) {
             return QStringList{"Produzida", "Bloqueada", "Expedição"}[r % 3];
         },
         true},
        {"label numbers", [](int r) { return QStringLiteral("CX%1ç").arg(r, 10, 10, QChar(u'0')); }, false},
    };
    for (const Case& c : cases) {
        GridColumnData d;
        for (int r = 0; r < rows; ++r) {
            if (r % 11 == 0)
                d.appendNull();
            else
                d.appendText(c.text(r).toUtf8());
        }
        d.finish();
        EXPECT_EQ(d.dictionaryCoded(), c.coded) << c.what;
        for (int r : {0, 1, 2, 65535, 65536, 65537, rows - 1}) {
            if (r % 11 == 0)
                EXPECT_TRUE(d.isNull(r)) << c.what << r;
            else
                EXPECT_EQ(QString::fromUtf8(d.textAt(r)), c.text(r)) << c.what << r;
        }
    }
}

TEST(NumberFormatTest, formatsWithTheLocaleSeparators)
{
    struct Case
    {
        const char* pattern;
        double value;
        const char* text;
        const char* spreadsheet;
    };
    const Case cases[] = {
        {",0.000", 1234567.8916, "1.234.567,892", "#,##0.000"},
        {"##,###,##0.000", 0.5, "0,500", "#,##0.000"},
        {",0", 1234567, "1.234.567", "#,##0"},
        {"###,###,##0.00", 3, "3,00", "#,##0.00"},
        {"0.0", 1234.56, "1234,6", "0.0"},
        {",0.000", -0.0001, "0,000", "#,##0.000"},
        {"", 12.5, "12,5", ""},
        {"Total:,0", 1234, "Total:1.234", "#,##0"},
    };
    for (const Case& c : cases) {
        const NumberFormat f(QString::fromLatin1(c.pattern));
        EXPECT_EQ(f.toString(c.value), QString::fromUtf8(c.text)) << c.pattern;
        EXPECT_EQ(f.spreadsheetPattern(), QString::fromLatin1(c.spreadsheet)) << c.pattern;
    }
    EXPECT_EQ(NumberFormat().toString(qint64(1234567)), "1234567");
    EXPECT_EQ(wallDateText(engine::wallMsecs(QDateTime(QDate(2026, 3, 1), QTime(0, 0)))), "01/03/2026");
    EXPECT_EQ(wallDateText(engine::wallMsecs(QDateTime(QDate(2026, 3, 1), QTime(7, 5, 9)))), "01/03/2026 07:05:09");
}

class GridLoadTest : public testing::TestWithParam<const char*>
{
};

TEST_P(GridLoadTest, takesTheRowsOfAnEngineQuery)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    const bool pg = db->connection().backend() == engine::Backend::Postgres;
    db->connection().runScript(
        pg ? QStringLiteral("CREATE TABLE t (id integer, peso numeric(12,3), nome varchar(2000), d timestamp(0))")
           : QStringLiteral("CREATE TABLE t (id integer, peso real, nome varchar(2000), d timestamp)"));
    const QString longText = QString(2000, u'ç');
    engine::Query ins(*db);
    ins.setSql("INSERT INTO t VALUES (:ID, :PESO, :NOME, :D)");
    const std::vector<std::vector<QVariant>> rows{
        {1, 12.5, "Câmara fria nº 2", QDateTime(QDate(2026, 3, 1), QTime(6, 30))},
        {2, QVariant(), longText, QVariant()},
        {3, 1234.567, QVariant(), QDate(2026, 2, 28)},
    };
    for (const auto& r : rows) {
        ins.setParam("ID", r[0]);
        ins.setParam("PESO", r[1]);
        ins.setParam("NOME", r[2]);
        ins.setParam("D", r[3]);
        ins.execute();
    }

    GridModel model;
    QVector<GridColumn> columns(5);
    const QStringList fields{"SELECIONADO", "PESO", "NOME", "D", "ID"};
    for (int i = 0; i < 5; ++i)
        columns[i].field = fields[i];
    columns[1].format = ",0.000";
    model.setColumns(columns);
    engine::Query q(*db);
    q.setSql("SELECT 0 AS SELECIONADO, ID, PESO, NOME, D FROM t ORDER BY ID");
    model.load(q);

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(q.eof());
    const int peso = 1, nome = 2, d = 3, id = 4;
    EXPECT_EQ(model.columnData(peso).kind(), CellKind::Real);
    EXPECT_EQ(model.columnData(d).kind(), CellKind::DateTime);
    EXPECT_EQ(model.displayText(0, peso), "12,500");
    EXPECT_EQ(model.displayText(2, peso), "1.234,567");
    EXPECT_EQ(model.displayText(1, peso), "");
    EXPECT_EQ(model.displayText(0, nome), "Câmara fria nº 2");
    EXPECT_EQ(model.value(1, nome).toString(), longText);
    EXPECT_EQ(model.displayText(0, d), "01/03/2026 06:30:00");
    EXPECT_EQ(model.displayText(2, d), "28/02/2026");
    EXPECT_EQ(model.value(2, id).toLongLong(), 3);
    EXPECT_FALSE(model.isTicked(0));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridLoadTest, testing::ValuesIn(kBackends));

} // namespace
