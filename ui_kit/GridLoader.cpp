#include "GridLoader.h"

#include "DataGrid.h"
#include "LongWork.h"
#include "RowChunk.h"

#include <Database.h>
#include <Query.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace ui {

namespace {

// The first chunk is small so that the first rows show as soon as the server sends them; later
// ones grow to keep the window's share of the work small. A chunk also goes when it has waited
// long enough, so slow rows still show as they come.
constexpr qsizetype firstChunkRows = 1024;
constexpr qsizetype maxChunkRows = 65536;
constexpr qsizetype readStep = 256;
constexpr qint64 maxChunkWaitMs = 250;

// Reads the queries in turn into the grid; `rest` only when `first` gave `firstRows` rows.
bool stream(engine::Query& first, qsizetype firstRows, engine::Query* rest, DataGrid& grid)
{
    GridModel& model = *grid.model();
    engine::Database& database = first.database();
    const QStringList fields = model.layoutFields();
    const QString tickField = model.tickField();
    const quint64 token = model.beginLoad();

    LongWork work(grid.progress(), grid.view(), QStringLiteral("Lendo registros"), QStringLiteral("%1 linhas lidas"),
                  QStringLiteral("aguardando o servidor"));
    work.onCancel([&database] { database.cancelRunning(); });
    bool completed = false;
    bool snapshot = false;
    // The list's last chunk, taken by the window's thread with the job's end: a short list then
    // costs it one wake-up instead of two.
    std::shared_ptr<RowChunk> last;
    auto closeAll = [&] {
        first.close();
        if (rest)
            rest->close();
        grid.clear();
    };
    try {
        // Connected (or a broken link renewed, with the after-connect step) here on the window's
        // thread: the worker then only runs statements on a link that stays while it reads.
        if (!first.isOpen()) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            database.connection();
        }
        if (rest && !database.inTransaction()) {
            database.startSnapshot();
            snapshot = true;
        }
        completed = work.run([&](LongWork::Control& control) {
            qsizetype target = firstChunkRows, total = 0;
            bool firstChunk = true;
            for (engine::Query* query : {&first, rest}) {
                if (!query || control.cancelled())
                    break;
                if (query == rest && total < firstRows)
                    break;
                // A query its window opened already goes on from its first row.
                if (!query->isOpen())
                    query->open();
                if (query == rest)
                    for (qsizetype shown = 0; shown < firstRows && !query->eof() && !control.cancelled(); ++shown)
                        query->next();
                engine::Cursor& cursor = *query->cursor();
                bool onRow = !query->eof();
                const RowLayout layout = RowLayout::of(fields, tickField, cursor);
                bool more = true;
                while (more && !control.cancelled()) {
                    auto chunk = std::make_shared<RowChunk>();
                    chunk->token = token;
                    if (firstChunk)
                        chunk->fields = layout.fields;
                    QElapsedTimer waited;
                    waited.start();
                    while (more && chunk->rows < target && waited.elapsed() < maxChunkWaitMs && !control.cancelled())
                        more = chunk->read(cursor, layout, onRow, std::min(target, chunk->rows + readStep));
                    total += chunk->rows;
                    control.setCount(total);
                    const bool lastOfList = !more && (query == rest || !rest || total < firstRows);
                    if (chunk->rows > 0 || firstChunk) {
                        if (lastOfList)
                            last = chunk;
                        else
                            control.post([&model, chunk] { model.appendChunk(std::move(*chunk)); });
                    }
                    firstChunk = false;
                    target = std::min(target * 2, maxChunkRows);
                }
                // The query learns that its cursor is at the end, as after reading it row by row.
                while (!control.cancelled() && !query->eof())
                    query->next();
            }
        });
        if (completed && last)
            model.appendChunk(std::move(*last));
    } catch (...) {
        closeAll();
        if (snapshot) {
            // The read's own error is the one to report; the server ends the transaction anyway.
            try {
                database.endSnapshot();
            } catch (...) {
            }
        }
        throw;
    }
    if (!completed) {
        closeAll();
        if (snapshot)
            database.endSnapshot();
        return false;
    }
    if (snapshot) {
        if (rest)
            rest->close();
        first.close();
        database.endSnapshot();
    }
    grid.finishLoad(token);
    return true;
}

} // namespace

bool streamRows(engine::Query& query, DataGrid& grid)
{
    return stream(query, 0, nullptr, grid);
}

bool streamRows(const PagedRows& pages, DataGrid& grid)
{
    return stream(pages.first, pages.firstRows, &pages.rest, grid);
}

} // namespace ui
