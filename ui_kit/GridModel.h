#pragma once

#include "GridColumnData.h"
#include "GridFormat.h"
#include "RowChunk.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSize>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Cursor;
class Query;
} // namespace engine

namespace ui {

// One column of a grid, bound to a field of the list by name.
struct GridColumn
{
    QString field;
    QString caption;
    QString format; // number display format, e.g. ",0.000"
    bool visible = true;
    int width = 0;            // pixels; 0 takes the view's default
    bool customizable = true; // offered in the column chooser
    bool filterable = true;   // offers a value filter in its header menu
    QSize memoPopup;          // long text read in a pop-up of this size; empty for a plain cell
};

enum class SummaryKind { Sum, Count };

// A footer figure under the column of `field`: a sum, or a count of non-null values, over the
// rows shown (only the ticked ones when tickedOnly).
struct GridSummary
{
    QString field;
    SummaryKind kind = SummaryKind::Sum;
    QString format;
    bool tickedOnly = false;
};

// The rows of a grid in column storage, loaded straight from an engine cursor; values are
// decoded only for the cells asked for. Rows have two orders: the list order (as loaded) and
// the shown order (filtered and sorted), which is what the view's rows are. The tick column
// lives only here and posts at once.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    // Defines the columns; without a definition, a load takes every field of the result.
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int column) { return columns_[column]; }
    int columnOf(const QString& field) const; // -1 when missing
    int tickColumn() const { return tickColumn_; }

    // Takes every remaining row of an open query (opening it when closed).
    void load(engine::Query& query);
    // Takes the rows of a cursor; onRow tells that the cursor already stands on its first row.
    void load(engine::Cursor& cursor, bool onRow);
    // Drops the rows, as when the list closes; a load in progress is dropped with them.
    void clear();
    bool isOpen() const { return open_; }

    // A load whose rows arrive in chunks (GridLoader): beginLoad empties the list and returns the
    // token the load's chunks carry; chunks of any other token are stale and dropped; the list is
    // open once finishLoad runs. While loading, the rows shown so far and their sums are visible.
    quint64 beginLoad();
    void appendChunk(RowChunk&& chunk);
    void finishLoad(quint64 token);
    bool isLoading() const { return loading_; }
    // The grid's fields for a RowLayout: empty when the result defines them.
    QStringList layoutFields() const;
    const QString& tickField() const { return tickField_; }

    // List order.
    int listRowCount() const { return int(listRows_); }
    // Shown order: the view's rows.
    int shownRowCount() const { return int(shownCount()); }
    int listRow(int shownRow) const { return identity_ ? shownRow : shown_[shownRow]; }
    int shownRow(int listRow) const; // -1 when filtered out
    void forEachShown(const std::function<void(int listRow)>& visit) const;
    void forEachInListOrder(const std::function<void(int listRow)>& visit) const;

    bool isTicked(int listRow) const { return ticks_[listRow] != 0; }
    // A user's tick: posts at once, emits tickChanged.
    void setTicked(int listRow, bool ticked);
    // A mass change over the shown rows: `decide` gets each row and its tick and returns the new one.
    void retickShown(const std::function<bool(int listRow, bool ticked)>& decide);
    QVector<int> checkedRows() const; // list rows, in shown order
    // The nearest ticked shown row before / after a shown row; -1 when none.
    int previousTickedShown(int shownRow) const;
    int nextTickedShown(int shownRow) const;
    // Changes whenever the shown rows change order or membership (sort, filter, load, clear) and
    // after a mass change of ticks.
    quint64 shownVersion() const { return shownVersion_; }

    const GridColumnData& columnData(int column) const { return data_[column]; }
    QVariant value(int listRow, int column) const;
    QVariant value(int listRow, const QString& field) const;
    // The cell's text as the grid shows it.
    QString displayText(int listRow, int column) const;
    NumberFormat numberFormat(int column) const { return formats_[column]; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // Keeps only rows whose shown text in `column` is one of `accepted`; filters of columns combine.
    void setFilter(int column, const QSet<QString>& accepted);
    void clearFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const { return filters_.contains(column); }
    QSet<QString> filter(int column) const { return filters_.value(column); }
    // The distinct shown texts of a column over the list, sorted, for a filter's value list.
    QStringList distinctTexts(int column, int limit = 1000) const;

    void setSummaries(const QVector<GridSummary>& summaries);
    const QVector<GridSummary>& summaries() const { return summaries_; }
    double summaryValue(int index) const { return summaryValues_.value(index); }
    // The footer text under a column; empty when it has no summary.
    QString summaryText(int column) const;

    std::size_t bytesUsed() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void tickChanged(int listRow, bool ticked);
    void ticksChanged(); // after a mass change
    // A filter or a sort changed which rows show or their order; totals over shown rows are stale.
    void shownRowsChanged();
    void summariesChanged();
    void opened();
    void closed();

private:
    qsizetype shownCount() const { return identity_ ? qsizetype(listRows_) : qsizetype(shown_.size()); }
    void rebuildShown();
    void rebuildTickedBits();
    void setTickedBit(qsizetype shownRow, bool ticked);
    void recomputeSummaries();
    // Adds (sign 1) or takes away (sign -1) one list row's share: of the ticked-only summaries as if
    // it were ticked (tickShare), or of every summary it counts in as it stands.
    void addToSummaries(int listRow, int sign, bool tickShare);
    void resetRows(); // inside a model reset: no rows, no filter, no sort
    std::vector<std::uint32_t> sortKeys(int column) const;

    QVector<GridColumn> columns_;
    bool columnsDefined_ = false;
    QString tickField_ = QStringLiteral("SELECIONADO");
    int tickColumn_ = -1;
    std::vector<GridColumnData> data_;
    std::vector<NumberFormat> formats_;
    std::vector<std::uint8_t> ticks_;
    std::size_t listRows_ = 0;
    bool open_ = false;
    bool loading_ = false;
    quint64 token_ = 0;

    bool identity_ = true;
    std::vector<std::int32_t> shown_;
    std::vector<std::int32_t> where_;      // list row -> shown row (-1 hidden); empty in identity order
    std::vector<quint64> tickedShownBits_; // bit per shown row: ticked
    quint64 shownVersion_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QHash<int, QSet<QString>> filters_;

    QVector<GridSummary> summaries_;
    QVector<double> summaryValues_;
};

} // namespace ui
