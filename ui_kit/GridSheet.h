#pragma once

#include "GridModel.h"

#include <QVector>

#include <functional>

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

    // A filter on the header row of each sheet, so a reader filters the columns by their values.
    void setAutoFilter(bool on) { autoFilter_ = on; }
    bool autoFilter() const { return autoFilter_; }

    // Told of the rows written so far as the writers go (may throw to stop them: they then remove
    // what they wrote).
    void setProgress(std::function<void(int rows)> progress) { progress_ = std::move(progress); }
    void rowWritten(int rows) const
    {
        if (progress_ && (rows % 512 == 0 || rows == rowCount()))
            progress_(rows);
    }

private:
    const GridModel& model_;
    QVector<SheetColumn> columns_;
    std::function<void(int rows)> progress_;
    bool autoFilter_ = false;
};

// Days since 1899-12-30, the spreadsheets' date-time number.
inline double spreadsheetSerial(qint64 wallMsecs)
{
    return double(wallMsecs) / 86400000.0 + 25569.0;
}

} // namespace ui
