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

} // namespace

bool streamRows(engine::Query& query, DataGrid& grid)
{
    GridModel& model = *grid.model();
    engine::Database& database = query.database();
    const QStringList fields = model.layoutFields();
    const QString tickField = model.tickField();
    const quint64 token = model.beginLoad();

    LongWork work(grid.progress(), grid.view(), QStringLiteral("Lendo registros"), QStringLiteral("%1 linhas lidas"),
                  QStringLiteral("aguardando o servidor"));
    work.onCancel([&database] { database.cancelRunning(); });
    bool completed = false;
    try {
        // Connected (or a broken link renewed, with the after-connect step) here on the window's
        // thread: the worker then only runs statements on a link that stays while it reads.
        if (!query.isOpen()) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            database.connection();
        }
        completed = work.run([&](LongWork::Control& control) {
            // A query its window opened already goes on from its first row.
            if (!query.isOpen())
                query.open();
            engine::Cursor& cursor = *query.cursor();
            bool onRow = !query.eof();
            const RowLayout layout = RowLayout::of(fields, tickField, cursor);
            qsizetype target = firstChunkRows, total = 0;
            bool more = true, first = true;
            while (more && !control.cancelled()) {
                auto chunk = std::make_shared<RowChunk>();
                chunk->token = token;
                if (first)
                    chunk->fields = layout.fields;
                QElapsedTimer waited;
                waited.start();
                while (more && chunk->rows < target && waited.elapsed() < maxChunkWaitMs && !control.cancelled())
                    more = chunk->read(cursor, layout, onRow, std::min(target, chunk->rows + readStep));
                total += chunk->rows;
                control.setCount(total);
                if (chunk->rows > 0 || first)
                    control.post([&model, chunk] { model.appendChunk(std::move(*chunk)); });
                first = false;
                target = std::min(target * 2, maxChunkRows);
            }
            // The query learns that its cursor is at the end, as after reading it row by row.
            while (!control.cancelled() && !query.eof())
                query.next();
        });
    } catch (...) {
        query.close();
        grid.clear();
        throw;
    }
    if (!completed) {
        query.close();
        grid.clear();
        return false;
    }
    grid.finishLoad(token);
    return true;
}

} // namespace ui
