#pragma once

#include "GridLoader.h"
#include "GridModel.h"
#include "GridStyle.h"

#include <QWidget>

class QMenu;
class QTableView;

namespace engine {
class Query;
}

namespace ui {

class GridFooter;
class GridMemoPopup;
class WorkProgress;

// The module's data grid: a table view over a GridModel with a footer row of summaries, header
// sorting, a value filter and a column chooser in the header's context menu, memo pop-ups and
// the "Windows Standard" style. Rows are addressed in list order (see GridModel).
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    GridModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    GridFooter* footer() const { return footer_; }

    void setColumns(const QVector<GridColumn>& columns);
    void setSummaries(const QVector<GridSummary>& summaries);
    void setGridStyle(const GridStyle& style);
    void setFooterVisible(bool visible);
    // Column widths scaled to fill the grid's width, in proportion to their set widths.
    void setFitWidths(bool fit);

    // Streams the query's rows in (see streamRows); when the user cancels, the list stays closed and
    // the action stops silently (Abort).
    void load(engine::Query& query);
    void load(const PagedRows& pages);
    // Ends a streamed load: the list opens at its first row.
    void finishLoad(quint64 token);
    void clear();
    WorkProgress* progress() const { return progress_; }
    bool hasRows() const { return model_->shownRowCount() > 0; }

    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    // Model columns as shown: visible ones, in the header's current order.
    QVector<int> shownColumns() const;

    QVector<int> checkedRows() const { return model_->checkedRows(); }
    int currentListRow() const; // -1 without rows
    void setCurrentListRow(int listRow);
    QVariant currentValue(const QString& field) const;

    // Opens the memo pop-up of a memo column's cell.
    void showMemo(int shownRow, int column);
    GridMemoPopup* memoPopup() const { return memo_; }
    // The header menu of a column: value filter and column chooser.
    QMenu* headerMenu(int column);

signals:
    void tickChanged(int listRow, bool ticked);
    void shownRowsChanged();
    void currentRowChanged(int listRow);
    void rowDoubleClicked(int listRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumnLayout();
    void fitWidths();
    void afterReset();
    void startAtFirstRow();

    GridModel* model_;
    QTableView* view_;
    GridFooter* footer_;
    GridMemoPopup* memo_;
    WorkProgress* progress_;
    QMenu* menu_ = nullptr;
    bool fit_ = false;
};

} // namespace ui
