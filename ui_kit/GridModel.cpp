#include "GridModel.h"

#include <Connection.h>
#include <Query.h>

#include <QCollator>
#include <QColor>

#include <algorithm>

namespace ui {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QVector<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    columnsDefined_ = true;
    for (GridColumn& c : columns_)
        c.field = c.field.toUpper();
    data_.assign(columns_.size(), GridColumnData());
    formats_.clear();
    for (const GridColumn& c : columns_)
        formats_.emplace_back(c.format);
    tickColumn_ = columnOf(tickField_);
    listRows_ = 0;
    ticks_.clear();
    open_ = false;
    filters_.clear();
    sortColumn_ = -1;
    rebuildShown();
    endResetModel();
    recomputeSummaries();
}

int GridModel::columnOf(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void GridModel::load(engine::Query& query)
{
    if (!query.isOpen())
        query.open();
    load(*query.cursor(), !query.eof());
    // The cursor was stepped past its last row; the query has to know.
    while (!query.eof())
        query.next();
}

void GridModel::load(engine::Cursor& cursor, bool onRow)
{
    beginResetModel();
    if (!columnsDefined_) {
        columns_.clear();
        formats_.clear();
        for (int i = 0; i < cursor.columnCount(); ++i) {
            const QString name = cursor.columnName(i).toUpper();
            GridColumn column;
            column.field = name;
            column.caption = name;
            columns_.push_back(column);
            formats_.emplace_back();
        }
        tickColumn_ = columnOf(tickField_);
    }
    // Which cursor column feeds each grid column (-1: no such field, the column stays empty).
    std::vector<int> source(columns_.size(), -1);
    for (int i = 0; i < cursor.columnCount(); ++i) {
        const int c = columnOf(cursor.columnName(i));
        if (c >= 0 && source[c] < 0)
            source[c] = i;
    }
    data_.assign(columns_.size(), GridColumnData());
    ticks_.clear();
    std::size_t rows = 0;
    const int tickSource = tickColumn_ >= 0 ? source[tickColumn_] : -1;
    if (onRow || cursor.fetch()) {
        do {
            for (std::size_t c = 0; c < source.size(); ++c) {
                if (int(c) == tickColumn_)
                    continue;
                if (source[c] >= 0)
                    data_[c].appendFrom(cursor, source[c]);
                else
                    data_[c].appendNull();
            }
            ticks_.push_back(tickSource >= 0 && cursor.type(tickSource) != engine::FieldType::Null &&
                             cursor.toInt64(tickSource) == 1);
            ++rows;
        } while (cursor.fetch());
    }
    for (GridColumnData& d : data_)
        d.finish();
    ticks_.shrink_to_fit();
    listRows_ = rows;
    open_ = true;
    filters_.clear();
    sortColumn_ = -1;
    rebuildShown();
    endResetModel();
    recomputeSummaries();
    emit opened();
}

void GridModel::clear()
{
    beginResetModel();
    for (GridColumnData& d : data_)
        d.clear();
    std::vector<std::uint8_t>().swap(ticks_);
    listRows_ = 0;
    open_ = false;
    filters_.clear();
    sortColumn_ = -1;
    rebuildShown();
    endResetModel();
    recomputeSummaries();
    emit closed();
}

int GridModel::shownRow(int listRow) const
{
    if (identity_)
        return listRow;
    const auto it = std::find(shown_.begin(), shown_.end(), listRow);
    return it == shown_.end() ? -1 : int(it - shown_.begin());
}

void GridModel::forEachShown(const std::function<void(int listRow)>& visit) const
{
    const qsizetype n = shownCount();
    for (qsizetype i = 0; i < n; ++i)
        visit(listRow(int(i)));
}

void GridModel::forEachInListOrder(const std::function<void(int listRow)>& visit) const
{
    for (std::size_t r = 0; r < listRows_; ++r)
        visit(int(r));
}

void GridModel::setTicked(int listRow, bool ticked)
{
    if (isTicked(listRow) == ticked)
        return;
    ticks_[listRow] = ticked;
    const int row = shownRow(listRow);
    if (row >= 0 && tickColumn_ >= 0)
        emit dataChanged(index(row, tickColumn_), index(row, tickColumn_), {Qt::CheckStateRole, Qt::DisplayRole});
    recomputeSummaries();
    emit tickChanged(listRow, ticked);
}

void GridModel::retickShown(const std::function<bool(int listRow, bool ticked)>& decide)
{
    forEachShown([&](int r) { ticks_[r] = decide(r, ticks_[r] != 0); });
    if (shownCount() > 0 && tickColumn_ >= 0)
        emit dataChanged(index(0, tickColumn_), index(int(shownCount()) - 1, tickColumn_),
                         {Qt::CheckStateRole, Qt::DisplayRole});
    recomputeSummaries();
    emit ticksChanged();
}

QVector<int> GridModel::checkedRows() const
{
    QVector<int> rows;
    forEachShown([&](int r) {
        if (ticks_[r])
            rows.push_back(r);
    });
    return rows;
}

QVariant GridModel::value(int listRow, int column) const
{
    if (column == tickColumn_)
        return int(ticks_[listRow]);
    return data_[column].valueAt(listRow);
}

QVariant GridModel::value(int listRow, const QString& field) const
{
    const int c = columnOf(field);
    return c < 0 ? QVariant() : value(listRow, c);
}

QString GridModel::displayText(int listRow, int column) const
{
    if (column == tickColumn_)
        return ticks_[listRow] ? QStringLiteral("1") : QStringLiteral("0");
    const GridColumnData& d = data_[column];
    if (d.isNull(listRow))
        return {};
    switch (d.kind()) {
    case CellKind::Integer:
        return formats_[column].toString(d.intAt(listRow));
    case CellKind::Real:
        return formats_[column].toString(d.realAt(listRow));
    case CellKind::DateTime:
        return wallDateText(d.msecsAt(listRow));
    case CellKind::Text:
        return QString::fromUtf8(d.textAt(listRow));
    case CellKind::Null:
        break;
    }
    return {};
}

std::vector<std::uint32_t> GridModel::sortKeys(int column) const
{
    return data_[column].textRanks();
}

void GridModel::rebuildShown()
{
    if (filters_.isEmpty() && sortColumn_ < 0) {
        identity_ = true;
        std::vector<std::int32_t>().swap(shown_);
        return;
    }
    std::vector<std::int32_t> rows;
    rows.reserve(listRows_);
    for (std::size_t r = 0; r < listRows_; ++r) {
        bool keep = true;
        for (auto it = filters_.cbegin(); keep && it != filters_.cend(); ++it)
            keep = it.value().contains(displayText(int(r), it.key()));
        if (keep)
            rows.push_back(std::int32_t(r));
    }
    if (sortColumn_ >= 0) {
        const bool descending = sortOrder_ == Qt::DescendingOrder;
        auto ordered = [&rows, descending](auto less) {
            if (descending)
                std::stable_sort(rows.begin(), rows.end(),
                                 [&less](std::int32_t a, std::int32_t b) { return less(b, a); });
            else
                std::stable_sort(rows.begin(), rows.end(), less);
        };
        if (sortColumn_ == tickColumn_) {
            ordered([this](std::int32_t a, std::int32_t b) { return ticks_[a] < ticks_[b]; });
        } else {
            const GridColumnData& d = data_[sortColumn_];
            // Nulls come first, as the smallest values.
            auto nullsFirst = [&d](auto less) {
                return [&d, less](std::int32_t a, std::int32_t b) {
                    const bool na = d.isNull(a), nb = d.isNull(b);
                    if (na || nb)
                        return na && !nb;
                    return less(a, b);
                };
            };
            switch (d.kind()) {
            case CellKind::Integer:
                ordered(nullsFirst([&d](std::int32_t a, std::int32_t b) { return d.intAt(a) < d.intAt(b); }));
                break;
            case CellKind::Real:
                ordered(nullsFirst([&d](std::int32_t a, std::int32_t b) { return d.realAt(a) < d.realAt(b); }));
                break;
            case CellKind::DateTime:
                ordered(nullsFirst([&d](std::int32_t a, std::int32_t b) { return d.msecsAt(a) < d.msecsAt(b); }));
                break;
            case CellKind::Text: {
                const std::vector<std::uint32_t> ranks = sortKeys(sortColumn_);
                ordered(nullsFirst([&ranks](std::int32_t a, std::int32_t b) { return ranks[a] < ranks[b]; }));
                break;
            }
            case CellKind::Null:
                break;
            }
        }
    }
    identity_ = false;
    shown_ = std::move(rows);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> beforeRows;
    for (const QModelIndex& i : before)
        beforeRows.push_back(listRow(i.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    rebuildShown();
    std::vector<std::int32_t> where(listRows_, -1);
    for (qsizetype i = 0; i < shownCount(); ++i)
        where[listRow(int(i))] = std::int32_t(i);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(where[beforeRows[i]], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setFilter(int column, const QSet<QString>& accepted)
{
    beginResetModel();
    filters_.insert(column, accepted);
    rebuildShown();
    endResetModel();
    recomputeSummaries();
}

void GridModel::clearFilter(int column)
{
    if (!filters_.contains(column))
        return;
    beginResetModel();
    filters_.remove(column);
    rebuildShown();
    endResetModel();
    recomputeSummaries();
}

void GridModel::clearFilters()
{
    if (filters_.isEmpty())
        return;
    beginResetModel();
    filters_.clear();
    rebuildShown();
    endResetModel();
    recomputeSummaries();
}

QStringList GridModel::distinctTexts(int column, int limit) const
{
    QSet<QString> seen;
    for (std::size_t r = 0; r < listRows_ && seen.size() < limit; ++r)
        seen.insert(displayText(int(r), column));
    QStringList texts(seen.begin(), seen.end());
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    std::sort(texts.begin(), texts.end(), collator);
    return texts;
}

void GridModel::setSummaries(const QVector<GridSummary>& summaries)
{
    summaries_ = summaries;
    recomputeSummaries();
}

void GridModel::recomputeSummaries()
{
    summaryValues_.fill(0, summaries_.size());
    for (qsizetype s = 0; s < summaries_.size(); ++s) {
        const GridSummary& summary = summaries_[s];
        const int c = columnOf(summary.field);
        if (c < 0 || c == tickColumn_ || !open_)
            continue;
        const GridColumnData& d = data_[c];
        double total = 0;
        forEachShown([&](int r) {
            if (summary.tickedOnly && !ticks_[r])
                return;
            if (summary.kind == SummaryKind::Count)
                total += d.isNull(r) ? 0 : 1;
            else
                total += d.numberAt(r);
        });
        summaryValues_[s] = total;
    }
    emit summariesChanged();
}

QString GridModel::summaryText(int column) const
{
    for (qsizetype s = 0; s < summaries_.size(); ++s) {
        if (columnOf(summaries_[s].field) == column)
            return NumberFormat(summaries_[s].format).toString(summaryValues_[s]);
    }
    return {};
}

std::size_t GridModel::bytesUsed() const
{
    std::size_t total = ticks_.capacity() + shown_.capacity() * sizeof(std::int32_t);
    for (const GridColumnData& d : data_)
        total += d.bytesUsed();
    return total;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shownCount());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount())
        return {};
    const int r = listRow(index.row());
    const int c = index.column();
    if (c == tickColumn_) {
        if (role == Qt::CheckStateRole)
            return ticks_[r] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return int(ticks_[r]);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(r, c);
    case Qt::EditRole:
        return value(r, c);
    case Qt::ToolTipRole:
        if (!columns_[c].memoPopup.isEmpty())
            return displayText(r, c);
        return {};
    case Qt::TextAlignmentRole: {
        const CellKind kind = data_[c].kind();
        const bool number = kind == CellKind::Integer || kind == CellKind::Real;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != tickColumn_ || index.row() >= shownCount())
        return false;
    bool ticked;
    if (role == Qt::CheckStateRole)
        ticked = value.value<Qt::CheckState>() == Qt::Checked;
    else if (role == Qt::EditRole)
        ticked = value.toInt() == 1;
    else
        return false;
    setTicked(listRow(index.row()), ticked);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == tickColumn_)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

} // namespace ui
