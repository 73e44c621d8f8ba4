#pragma once

#include "GridColumnData.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace engine {
class Cursor;
}

namespace ui {

// Which result column feeds each grid column, worked out once from the cursor's column names.
struct RowLayout
{
    QStringList fields;      // the grid's columns, upper case
    std::vector<int> source; // per grid column: the cursor column, or -1 (the column stays empty)
    int tickColumn = -1;     // grid column of the tick, fed as 0/1
    int tickSource = -1;

    // For a grid of `fields` (empty: every column of the result, by its own name) and its tick field.
    static RowLayout of(const QStringList& fields, const QString& tickField, const engine::Cursor& cursor);
};

// A run of rows read off a cursor, in the grid's column storage, waiting to be appended to a model.
// `token` names the load it belongs to; a model drops chunks of any other load.
struct RowChunk
{
    quint64 token = 0;
    QStringList fields; // the first chunk of a load: the grid's columns as the result names them
    std::vector<GridColumnData> columns;
    std::vector<std::uint8_t> ticks;
    qsizetype rows = 0;

    // Reads up to `limit` rows of the cursor; `onRow` says the cursor already stands on an unread
    // row and is kept up to date. Returns false once the cursor has no row left.
    bool read(engine::Cursor& cursor, const RowLayout& layout, bool& onRow, qsizetype limit);
};

// Appends every row of `from` to `into`; kinds widen as when the values are appended one by one.
void appendColumn(GridColumnData& into, const GridColumnData& from);

} // namespace ui
