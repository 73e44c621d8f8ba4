#include "GridSheet.h"

namespace ui {

GridSheet::GridSheet(const GridModel& model, const QVector<int>& columns) : model_(model)
{
    for (int c : columns) {
        SheetColumn s;
        s.column = c;
        s.caption = model.columns()[c].caption;
        s.tick = c == model.tickColumn();
        s.kind = s.tick ? CellKind::Integer : model.columnData(c).kind();
        if (s.kind == CellKind::Integer || s.kind == CellKind::Real)
            s.numberPattern = model.numberFormat(c).spreadsheetPattern();
        columns_.push_back(s);
    }
}

} // namespace ui
