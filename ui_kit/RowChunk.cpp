#include "RowChunk.h"

#include <Connection.h>

namespace ui {

RowLayout RowLayout::of(const QStringList& fields, const QString& tickField, const engine::Cursor& cursor)
{
    RowLayout layout;
    if (fields.isEmpty()) {
        for (int i = 0; i < cursor.columnCount(); ++i)
            layout.fields << cursor.columnName(i).toUpper();
    } else {
        layout.fields = fields;
    }
    layout.source.assign(layout.fields.size(), -1);
    for (int i = 0; i < cursor.columnCount(); ++i) {
        const int c = layout.fields.indexOf(cursor.columnName(i).toUpper());
        if (c >= 0 && layout.source[c] < 0)
            layout.source[c] = i;
    }
    layout.tickColumn = layout.fields.indexOf(tickField.toUpper());
    layout.tickSource = layout.tickColumn >= 0 ? layout.source[layout.tickColumn] : -1;
    return layout;
}

bool RowChunk::read(engine::Cursor& cursor, const RowLayout& layout, bool& onRow, qsizetype limit)
{
    const std::size_t width = layout.source.size();
    if (columns.size() != width)
        columns.assign(width, GridColumnData());
    while (rows < limit) {
        if (!onRow && !cursor.fetch())
            return false;
        onRow = false;
        for (std::size_t c = 0; c < width; ++c) {
            if (int(c) == layout.tickColumn)
                continue;
            if (layout.source[c] >= 0)
                columns[c].appendFrom(cursor, layout.source[c]);
            else
                columns[c].appendNull();
        }
        ticks.push_back(layout.tickSource >= 0 && cursor.type(layout.tickSource) != engine::FieldType::Null &&
                        cursor.toInt64(layout.tickSource) == 1);
        ++rows;
    }
    return true;
}

void appendColumn(GridColumnData& into, const GridColumnData& from)
{
    const qsizetype n = from.size();
    switch (from.kind()) {
    case CellKind::Null:
        for (qsizetype r = 0; r < n; ++r)
            into.appendNull();
        return;
    case CellKind::Integer:
        for (qsizetype r = 0; r < n; ++r)
            from.isNull(r) ? into.appendNull() : into.appendInt(from.intAt(r));
        return;
    case CellKind::Real:
        for (qsizetype r = 0; r < n; ++r)
            from.isNull(r) ? into.appendNull() : into.appendReal(from.realAt(r));
        return;
    case CellKind::DateTime:
        for (qsizetype r = 0; r < n; ++r)
            from.isNull(r) ? into.appendNull() : into.appendMsecs(from.msecsAt(r));
        return;
    case CellKind::Text:
        for (qsizetype r = 0; r < n; ++r)
            from.isNull(r) ? into.appendNull() : into.appendText(from.textAt(r));
        return;
    }
}

} // namespace ui
