// Rows that arrive in chunks: a chunked load ends as a load in one go would, stale chunks are
// dropped, sums and tick neighbours stay exact tick by tick; on a real database a long list streams
// in on a worker, shows its progress and stops on "Cancelar" or Esc, leaving the list closed and
// the connection usable; an export can be stopped without leaving a file. The worker is never left
// waiting: not by a step that fails, nor by the application ending its loops under the work.
#include "GridFixtures.h"
#include "UiTestHelpers.h"

#include <DataGrid.h>
#include <DbError.h>
#include <EventGuard.h>
#include <GridExport.h>
#include <GridFooter.h>
#include <GridModel.h>
#include <LongWork.h>
#include <Query.h>
#include <RowChunk.h>
#include <ScratchDatabase.h>
#include <WorkProgress.h>

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

using namespace ui;

namespace {

const QStringList kFields{"SELECIONADO", "ID", "PESO", "NOME", "D"};

QVector<GridColumn> columnsOf(const QStringList& fields)
{
    QVector<GridColumn> columns;
    for (const QString& f : fields) {
        GridColumn c;
        c.field = f;
        columns << c;
    }
    return columns;
}

// Ends the whole run when a test hangs, saying which, instead of leaving it to ctest's timeout.
class Watchdog
{
public:
    explicit Watchdog(const char* what, int seconds = 120)
        : thread_([this, what, seconds] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) {
                  std::fprintf(stderr, "hung: %s\n", what);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

// Loads the cursor chunk by chunk, the chunk sizes taken in turn from `sizes`.
void loadInChunks(GridModel& model, engine::Cursor& cursor, const std::vector<qsizetype>& sizes)
{
    const quint64 token = model.beginLoad();
    const RowLayout layout = RowLayout::of(model.layoutFields(), model.tickField(), cursor);
    bool onRow = false, more = true, first = true;
    for (std::size_t i = 0; more; ++i) {
        RowChunk chunk;
        chunk.token = token;
        if (first)
            chunk.fields = layout.fields;
        first = false;
        more = chunk.read(cursor, layout, onRow, sizes[i % sizes.size()]);
        model.appendChunk(std::move(chunk));
    }
    model.finishLoad(token);
}

struct ChunkCase
{
    const char* what;
    int rows;
    std::vector<qsizetype> sizes;
    TableCursor::Cell cell; // columns: SELECIONADO, ID, PESO, NOME, D
};

QVariant dateOf(int r)
{
    return QDateTime(QDate(2026, 1, 1).addDays(r % 400), QTime(r % 24, 0));
}

TEST(GridStreamTest, aListLoadedInChunksEqualsTheListLoadedAtOnce)
{
    const std::vector<ChunkCase> cases{
        {"integers, then reals in a later chunk", 300, {64, 100},
         [](int r, int c) -> QVariant {
             switch (c) {
             case 0: return r % 3 == 0 ? 1 : 0;
             case 1: return r;
             case 2: return r < 150 ? QVariant(r) : QVariant(r + 0.25);
             case 3: return QStringLiteral("Câmara %1").arg(r % 7);
             default: return dateOf(r);
             }
         }},
        {"numbers, then text in a later chunk; nulls first", 500, {1, 3, 128},
         [](int r, int c) -> QVariant {
             switch (c) {
             case 0: return QVariant();
             case 1: return r < 10 ? QVariant() : QVariant(r);
             case 2: return r < 400 ? QVariant(r * 1.5) : QVariant(QStringLiteral("peso %1").arg(r));
             case 3: return r < 200 ? QVariant() : QVariant(QStringLiteral("Rua %1").arg(r % 5));
             default: return r % 2 ? QVariant() : dateOf(r);
             }
         }},
        {"every column null in the first chunks", 200, {64},
         [](int r, int c) -> QVariant { return r < 130 || c == 0 ? QVariant() : QVariant(r * 10 + c); }},
        {"more distinct texts than a dictionary holds, across chunks", 70000, {1024, 65536},
         [](int r, int c) -> QVariant {
             switch (c) {
             case 0: return 0;
             case 1: return qint64(r) * 100000000000LL; // wide integers
             case 2: return r % 10 ? QVariant(r / 1000.0) : QVariant();
             case 3: return QStringLiteral("Caixa %1").arg(r);
             default: return dateOf(r);
             }
         }},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.what);
        GridModel once, chunked;
        once.setColumns(columnsOf(kFields));
        chunked.setColumns(columnsOf(kFields));
        TableCursor a(kFields, c.rows, c.cell), b(kFields, c.rows, c.cell);
        once.load(a, false);
        loadInChunks(chunked, b, c.sizes);
        ASSERT_TRUE(chunked.isOpen());
        ASSERT_FALSE(chunked.isLoading());
        ASSERT_EQ(chunked.listRowCount(), c.rows);
        for (int col = 0; col < kFields.size(); ++col) {
            ASSERT_EQ(chunked.columnData(col).kind(), once.columnData(col).kind()) << kFields[col].toStdString();
            for (int r = 0; r < c.rows; ++r) {
                ASSERT_EQ(chunked.value(r, col), once.value(r, col)) << kFields[col].toStdString() << " row " << r;
                ASSERT_EQ(chunked.displayText(r, col), once.displayText(r, col));
            }
        }
        for (int r = 0; r < c.rows; ++r)
            ASSERT_EQ(chunked.isTicked(r), once.isTicked(r)) << r;
    }
}

TEST(GridStreamTest, aListWithoutColumnsTakesThemFromItsFirstChunk)
{
    GridModel model;
    TableCursor cursor({"Codigo", "Nome"}, 100, [](int r, int c) -> QVariant { return c ? QVariant("n") : QVariant(r); });
    loadInChunks(model, cursor, {7});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.columns()[1].field, "NOME");
    EXPECT_EQ(model.listRowCount(), 100);
    EXPECT_EQ(model.value(99, 0).toInt(), 99);
}

TEST(GridStreamTest, chunksOfAnEarlierLoadAreDropped)
{
    GridModel model;
    model.setColumns(columnsOf(kFields));
    auto chunkOf = [&model](quint64 token, int rows) {
        TableCursor cursor(kFields, rows, [](int r, int) -> QVariant { return r; });
        const RowLayout layout = RowLayout::of(model.layoutFields(), model.tickField(), cursor);
        RowChunk chunk;
        chunk.token = token;
        bool onRow = false;
        chunk.read(cursor, layout, onRow, rows);
        return chunk;
    };
    const quint64 first = model.beginLoad();
    model.appendChunk(chunkOf(first, 10));
    EXPECT_EQ(model.rowCount(), 10);
    model.clear(); // the list closed while its rows were still coming
    model.appendChunk(chunkOf(first, 10));
    model.finishLoad(first);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isOpen());

    const quint64 second = model.beginLoad();
    ASSERT_NE(second, first);
    model.appendChunk(chunkOf(first, 5));
    model.appendChunk(chunkOf(second, 3));
    model.finishLoad(first);
    EXPECT_FALSE(model.isOpen());
    EXPECT_TRUE(model.isLoading());
    model.finishLoad(second);
    EXPECT_TRUE(model.isOpen());
    EXPECT_EQ(model.rowCount(), 3);
}

// Sums and tick neighbours checked against a count over every shown row, after each step of a
// random walk of ticks, sorts and filters.
TEST(GridStreamTest, sumsAndTickedNeighboursStayExactTickByTick)
{
    constexpr int rows = 2000;
    GridModel model;
    model.setColumns(columnsOf(kFields));
    model.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false},
                        {"PESO", SummaryKind::Sum, ",0.000", true},
                        {"NOME", SummaryKind::Count, "0", true},
                        {"ID", SummaryKind::Count, "0", false}});
    TableCursor cursor(kFields, rows, [](int r, int c) -> QVariant {
        switch (c) {
        case 0: return r % 5 == 0 ? 1 : 0;
        case 1: return r % 11 == 0 ? QVariant() : QVariant(r);
        case 2: return r % 13 == 0 ? QVariant() : QVariant(0.1 * (r % 97) + 0.001);
        case 3: return r % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Lote %1").arg(r % 9));
        default: return dateOf(r);
        }
    });

    auto expectExact = [&model](const char* when) {
        double sum[4] = {0, 0, 0, 0};
        std::vector<int> tickedShown;
        for (int i = 0; i < model.shownRowCount(); ++i) {
            const int r = model.listRow(i);
            const bool t = model.isTicked(r);
            if (t)
                tickedShown.push_back(i);
            sum[0] += model.columnData(2).numberAt(r);
            sum[1] += t ? model.columnData(2).numberAt(r) : 0;
            sum[2] += t && !model.columnData(3).isNull(r) ? 1 : 0;
            sum[3] += model.columnData(1).isNull(r) ? 0 : 1;
        }
        for (int s = 0; s < 4; ++s)
            ASSERT_NEAR(model.summaryValue(s), sum[s], 1e-6) << when << " summary " << s;
        for (int i = 0; i < model.shownRowCount(); i += 37) {
            const auto after = std::upper_bound(tickedShown.begin(), tickedShown.end(), i);
            const auto before = std::lower_bound(tickedShown.begin(), tickedShown.end(), i);
            ASSERT_EQ(model.nextTickedShown(i), after == tickedShown.end() ? -1 : *after) << when << " at " << i;
            ASSERT_EQ(model.previousTickedShown(i), before == tickedShown.begin() ? -1 : *(before - 1))
                << when << " at " << i;
        }
    };

    // While the rows arrive, the sums cover the rows so far.
    const quint64 token = model.beginLoad();
    const RowLayout layout = RowLayout::of(model.layoutFields(), model.tickField(), cursor);
    bool onRow = false, more = true;
    while (more) {
        RowChunk chunk;
        chunk.token = token;
        more = chunk.read(cursor, layout, onRow, 300);
        model.appendChunk(std::move(chunk));
        expectExact("loading");
    }
    model.finishLoad(token);
    expectExact("loaded");

    std::mt19937 random(7);
    for (int step = 0; step < 600; ++step) {
        const int what = int(random() % 40);
        if (what == 0) {
            model.sort(int(random() % 5), random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        } else if (what == 1) {
            model.setFilter(3, {QStringLiteral("Lote 1"), QStringLiteral("Lote 2"), QString()});
        } else if (what == 2) {
            model.clearFilters();
        } else if (model.shownRowCount() > 0) {
            const int r = model.listRow(int(random() % model.shownRowCount()));
            model.setTicked(r, !model.isTicked(r));
        }
        expectExact("walking");
    }
}

// A step that fails on the window's thread stops the worker and its error reaches the caller; it never
// reaches the event loop, and no later step runs.
TEST(GridStreamTest, aPostedStepThatFailsStopsTheWorkerAndItsErrorReachesTheCaller)
{
    Watchdog watchdog("a failing step");
    LongWork work(nullptr, nullptr, QStringLiteral("Lendo registros"), QStringLiteral("%1 linhas lidas"));
    int ran = 0;
    bool workerStopped = false;
    QThread* stepThread = nullptr;
    try {
        work.run([&](LongWork::Control& control) {
            // Posts without end, faster than the steps run: only a stop ends it.
            while (!control.cancelled())
                control.post([&] {
                    stepThread = QThread::currentThread();
                    if (++ran == 20)
                        throw std::runtime_error("chunk refused");
                });
            workerStopped = true;
        });
        ADD_FAILURE() << "the step's error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "chunk refused");
    }
    EXPECT_TRUE(workerStopped);
    EXPECT_EQ(ran, 20) << "no step runs after the one that failed";
    EXPECT_EQ(stepThread, QThread::currentThread());
    EXPECT_FALSE(work.cancelled()) << "a failure is not the user's cancel";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// On a real database

class GridStreamDbTest : public testing::TestWithParam<const char*>
{
protected:
    static qint64 scalar(engine::Database& db, const QString& sql)
    {
        engine::Query q(db);
        q.setSql(sql);
        q.open();
        return q.value(0).toLongLong();
    }
    // Rows made one by one as they are read, with no end in sight.
    static QString endlessSql()
    {
        return QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000000000)"
                              " SELECT 0 AS SELECIONADO, n AS ID, n * 0.5 AS PESO, 'Caixa ' || n AS NOME FROM s");
    }
    static QString rowsSql(int rows)
    {
        return QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1)"
                              " SELECT CASE WHEN n %% 4 = 0 THEN 1 ELSE 0 END AS SELECIONADO, n AS ID,"
                              " n * 0.5 AS PESO, 'Caixa ' || (n %% 100) AS NOME FROM s")
            .arg(rows)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
};

enum class Stop { Button, Escape };

TEST_P(GridStreamDbTest, aLongListShowsItsProgressAndStopsOnCancelLeavingTheListClosed)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    for (const Stop stop : {Stop::Button, Stop::Escape}) {
        SCOPED_TRACE(stop == Stop::Button ? "Cancelar" : "Esc");
        DataGrid grid;
        grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
        grid.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false}});
        grid.resize(800, 400);
        grid.show();
        engine::Query q(*db);
        q.setSql(endlessSql());

        QString lineText;
        int rowsShown = 0;
        bool busyCursor = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            busyCursor = busyCursor || (QApplication::overrideCursor() != nullptr);
            WorkProgress* line = grid.progress();
            if (!line->isVisible() || !line->text().contains(QStringLiteral("linhas lidas")))
                return;
            poll.stop();
            lineText = line->text();
            rowsShown = grid.model()->rowCount();
            // Input elsewhere is held back while the rows come.
            if (stop == Stop::Button)
                QTest::mouseClick(line->cancelButton(), Qt::LeftButton);
            else
                pressKey(grid.view(), Qt::Key_Escape);
        });
        poll.start();
        EXPECT_THROW(grid.load(q), Abort);

        EXPECT_TRUE(busyCursor);
        EXPECT_TRUE(lineText.startsWith(QStringLiteral("Lendo registros... "))) << lineText.toStdString();
        EXPECT_GT(rowsShown, 0) << "rows show while the list is still being read";
        EXPECT_FALSE(grid.model()->isOpen());
        EXPECT_FALSE(grid.model()->isLoading());
        EXPECT_EQ(grid.model()->rowCount(), 0);
        EXPECT_EQ(grid.model()->summaryValue(0), 0);
        EXPECT_FALSE(grid.progress()->isVisible());
        EXPECT_FALSE(q.isOpen());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 41 + 1")), 42);
    }
}

TEST_P(GridStreamDbTest, aListStreamsWholeAndEqualsTheListReadAtOnce)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    constexpr int rows = 150000;
    DataGrid grid;
    grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
    grid.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false}, {"PESO", SummaryKind::Sum, ",0.000", true}});
    grid.show();
    engine::Query q(*db);
    q.setSql(rowsSql(rows));
    int firstRowsAt = -1;
    QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, [&] {
        if (firstRowsAt < 0)
            firstRowsAt = grid.model()->rowCount();
    });
    grid.load(q);
    EXPECT_TRUE(q.eof());

    GridModel once;
    once.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
    once.setSummaries(grid.model()->summaries());
    engine::Query again(*db);
    again.setSql(rowsSql(rows));
    once.load(again);

    const GridModel& m = *grid.model();
    ASSERT_TRUE(m.isOpen());
    ASSERT_EQ(m.listRowCount(), rows);
    EXPECT_GT(firstRowsAt, 0);
    EXPECT_LT(firstRowsAt, rows) << "the first rows show before the last are read";
    for (int r = 0; r < rows; r += 97)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(m.value(r, c), once.value(r, c)) << r << "," << c;
    EXPECT_EQ(m.value(rows - 1, 1).toLongLong(), rows);
    EXPECT_DOUBLE_EQ(m.summaryValue(0), once.summaryValue(0));
    EXPECT_DOUBLE_EQ(m.summaryValue(1), once.summaryValue(1));
    EXPECT_EQ(grid.currentListRow(), 0);
    EXPECT_FALSE(grid.progress()->isVisible());
}

// A short list, whose last rows the window takes with the end of the read, comes whole with its
// footer and starts at its first row, around the size of a first chunk too; Esc once it is in
// leaves it as it is.
TEST_P(GridStreamDbTest, aShortListComesWholeWithItsFooterAndEscAfterwardsLeavesItOpen)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    struct Case
    {
        int rows;
        const char* footer; // the sum of PESO, n * 0.5 for n from 1 to rows
    };
    for (const Case& c : {Case{0, "0,000"}, Case{1, "0,500"}, Case{300, "22.575,000"}, Case{1024, "262.400,000"},
                          Case{1025, "262.912,500"}}) {
        SCOPED_TRACE(c.rows);
        DataGrid grid;
        grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
        grid.setSummaries({{"PESO", SummaryKind::Sum, ",0.000", false}});
        grid.setFooterVisible(true);
        grid.resize(800, 400);
        grid.show();
        engine::Query q(*db);
        q.setSql(QStringLiteral("SELECT * FROM (%1) AS t WHERE ID <= %2").arg(rowsSql(std::max(c.rows, 1))).arg(c.rows));
        grid.load(q);

        const GridModel& m = *grid.model();
        ASSERT_TRUE(m.isOpen());
        EXPECT_FALSE(m.isLoading());
        ASSERT_EQ(m.rowCount(), c.rows);
        EXPECT_EQ(grid.footer()->text(m.columnOf(QStringLiteral("PESO"))), QString::fromUtf8(c.footer));
        EXPECT_EQ(grid.currentListRow(), c.rows ? 0 : -1);
        if (c.rows) {
            EXPECT_EQ(m.value(c.rows - 1, m.columnOf(QStringLiteral("ID"))).toLongLong(), c.rows);
            EXPECT_FALSE(m.isTicked(0));
            if (c.rows > 3) {
                EXPECT_TRUE(m.isTicked(3)) << "the fourth row comes ticked";
            }
        }
        EXPECT_FALSE(grid.progress()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        pressKey(grid.view(), Qt::Key_Escape);
        EXPECT_TRUE(m.isOpen());
        EXPECT_EQ(m.rowCount(), c.rows);
    }
}

// A window that opened its query itself (to look at the first row) hands over that cursor: the
// statement is not run a second time, so the grid shows the very rows the window saw.
TEST_P(GridStreamDbTest, aQueryTheWindowOpenedGoesOnFromItsFirstRowWithoutRunningAgain)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    DataGrid grid;
    engine::Query q(*db);
    q.setSql(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000)"
                            " SELECT n AS ID, random() AS R FROM s"));
    q.open();
    const qint64 firstSeen = q.field(QStringLiteral("R")).toLongLong();
    grid.load(q);
    ASSERT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(grid.model()->value(0, 0).toLongLong(), 1);
    EXPECT_EQ(grid.model()->value(0, 1).toLongLong(), firstSeen);
}

TEST_P(GridStreamDbTest, aFailureWhileStreamingClosesTheListAndReachesTheCaller)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    const bool pg = db->connection().backend() == engine::Backend::Postgres;
    // Row 5,000 fails on the server after thousands of rows were sent.
    const QString failing = pg ? QStringLiteral("100 / (n - 5000)")
                               : QStringLiteral("CASE WHEN n = 5000 THEN abs(-9223372036854775807 - 1) ELSE n END");
    DataGrid grid;
    engine::Query q(*db);
    q.setSql(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 20000)"
                            " SELECT n AS ID, %1 AS V FROM s")
                 .arg(failing));
    EXPECT_THROW(grid.load(q), engine::DbError);
    EXPECT_FALSE(grid.model()->isOpen());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 2 * 21")), 42);
}

// The application ends every loop (the host quits) while the worker waits to post its rows: the
// list stops as if cancelled instead of waiting for a worker that waits for the window.
TEST_P(GridStreamDbTest, theApplicationQuittingWhileRowsStreamStopsTheListWithoutHanging)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    Watchdog watchdog("the application quit during a stream");
    DataGrid grid;
    grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
    grid.show();
    engine::Query q(*db);
    q.setSql(endlessSql());
    // The first rows end the application's loops; their steps stop the window from draining more.
    const auto quit = QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, [] { QCoreApplication::exit(0); });
    bool aborted = false, returned = false;
    QTimer::singleShot(0, [&] {
        try {
            grid.load(q);
        } catch (const Abort&) {
            aborted = true;
        }
        returned = true;
    });
    QApplication::exec();
    QObject::disconnect(quit);

    EXPECT_TRUE(returned);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(grid.model()->isOpen());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 41 + 1")), 42);
}

// The component connects for its first list, and renews a link the server dropped, on the window's
// thread: the after-connect step runs there, and the worker never replaces the link a cancel reaches.
TEST_P(GridStreamDbTest, aListConnectsAndRenewsItsLinkOnTheWindowsThread)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    ASSERT_FALSE(db->connected());
    QVector<QThread*> connectedOn;
    db->setAfterConnect([&](engine::Database&) { connectedOn << QThread::currentThread(); });
    DataGrid grid;
    grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
    engine::Query q(*db);
    q.setSql(rowsSql(3000));
    grid.load(q);
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(connectedOn, QVector<QThread*>{QThread::currentThread()});
    if (db->connection().backend() != engine::Backend::Postgres)
        return; // the server ending the session is PostgreSQL's alone

    auto admin = scratch.connect();
    const QString others = QStringLiteral(" FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND pid <> pg_backend_pid()");
    admin->execute(QStringLiteral("SELECT pg_terminate_backend(pid)") + others);
    for (int i = 0; i < 100; ++i) {
        auto left = admin->run(QStringLiteral("SELECT COUNT(*)") + others, {});
        if (left->fetch() && left->toInt64(0) == 0)
            break;
        QThread::msleep(20);
    }
    // The list that meets the loss fails as lost; the next one runs on a new link.
    q.close();
    try {
        grid.load(q);
        ADD_FAILURE() << "a list read on a dropped link";
    } catch (const engine::DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.code().toStdString() << " " << e.message().toStdString();
    }
    grid.load(q);
    EXPECT_EQ(grid.model()->rowCount(), 3000);
    EXPECT_EQ(connectedOn, (QVector<QThread*>{QThread::currentThread(), QThread::currentThread()}));
}

TEST_P(GridStreamDbTest, aCancelledExportLeavesNoFileAndKeepsTheOneItWouldReplace)
{
    QE_SCRATCH(scratch, GetParam());
    auto db = scratch.component();
    DataGrid grid;
    grid.setColumns(columnsOf({"SELECIONADO", "ID", "PESO", "NOME"}));
    grid.show();
    engine::Query q(*db);
    q.setSql(rowsSql(400000));
    grid.load(q);
    ASSERT_EQ(grid.model()->rowCount(), 400000);

    // The line shows at once, so that it is there however quickly the machine writes.
    LongWork::setLineDelayMs(0);
    const auto restore = qScopeGuard([] { LongWork::setLineDelayMs(1000); });
    QTemporaryDir dir;
    for (const char* name : {"novo.xlsx", "existente.xls"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        const bool existing = QByteArray(name).startsWith("existente");
        if (existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("planilha anterior");
        }
        // The .xlsx is stopped from its progress line; the .xls, quicker to write, by Esc at once.
        QString lineText;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            WorkProgress* line = grid.progress();
            if (existing) {
                poll.stop();
                pressKey(grid.view(), Qt::Key_Escape);
                return;
            }
            if (!line->isVisible() || !line->text().contains(QStringLiteral("linhas gravadas")))
                return;
            poll.stop();
            lineText = line->text();
            QTest::mouseClick(line->cancelButton(), Qt::LeftButton);
        });
        poll.start();
        EXPECT_FALSE(exportGridWithProgress(grid, file));
        if (!existing) {
            EXPECT_TRUE(lineText.startsWith(QStringLiteral("Exportando... "))) << lineText.toStdString();
            EXPECT_TRUE(lineText.endsWith(QStringLiteral(" de 400.000 linhas gravadas"))) << lineText.toStdString();
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (existing) {
            EXPECT_EQ(left, QStringList{QString::fromLatin1(name)}) << left.join(u' ').toStdString();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "planilha anterior");
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        }
        EXPECT_EQ(grid.model()->rowCount(), 400000) << "the list stays as it was";
    }
    // Run to its end, the export replaces the file and leaves nothing else behind.
    const QString file = dir.filePath(QStringLiteral("existente.xls"));
    grid.model()->setFilter(3, {QStringLiteral("Caixa 7")});
    EXPECT_TRUE(exportGridWithProgress(grid, file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existente.xls")});
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Backends, GridStreamDbTest, testing::ValuesIn(kBackends));

} // namespace
