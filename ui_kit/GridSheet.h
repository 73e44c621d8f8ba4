#pragma once

#include "GridModel.h"

#include <QVector>

namespace ui {

// One exported column: its grid column, header caption, cell kind and number pattern.
struct SheetColumn
{
    int column = -1;
    QString caption;
    CellKind kind = CellKind::Null;
    QString numberPattern; // spreadsheet notation; empty for the general format
    bool tick = false;
};

// What a spreadsheet receives from a grid: the given columns in their order, and every row the
// grid shows, in its shown order.
class GridSheet
{
public:
    GridSheet(const GridModel& model, const QVector<int>& columns);

    const GridModel& model() const { return model_; }
    const QVector<SheetColumn>& columns() const { return columns_; }
    int rowCount() const { return model_.shownRowCount(); }
    int listRow(int row) const { return model_.listRow(row); }

private:
    const GridModel& model_;
    QVector<SheetColumn> columns_;
};

// Days since 1899-12-30, the spreadsheets' date-time number.
inline double spreadsheetSerial(qint64 wallMsecs)
{
    return double(wallMsecs) / 86400000.0 + 25569.0;
}

} // namespace ui
