#include "GridModel.h"

#include <Connection.h>
#include <Query.h>

#include <QCollator>
#include <QColor>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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
    resetRows();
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
    const quint64 token = beginLoad();
    const RowLayout layout = RowLayout::of(layoutFields(), tickField_, cursor);
    RowChunk all;
    all.token = token;
    all.fields = layout.fields;
    all.read(cursor, layout, onRow, std::numeric_limits<qsizetype>::max());
    appendChunk(std::move(all));
    finishLoad(token);
}

QStringList GridModel::layoutFields() const
{
    QStringList fields;
    if (columnsDefined_)
        for (const GridColumn& c : columns_)
            fields << c.field;
    return fields;
}

void GridModel::resetRows()
{
    for (GridColumnData& d : data_)
        d.clear();
    std::vector<std::uint8_t>().swap(ticks_);
    listRows_ = 0;
    open_ = false;
    loading_ = false;
    ++token_;
    filters_.clear();
    sortColumn_ = -1;
    rebuildShown();
}

quint64 GridModel::beginLoad()
{
    beginResetModel();
    resetRows();
    loading_ = true;
    endResetModel();
    recomputeSummaries();
    return token_;
}

void GridModel::appendChunk(RowChunk&& chunk)
{
    if (!loading_ || chunk.token != token_)
        return;
    if (listRows_ == 0 && !chunk.fields.isEmpty() && !columnsDefined_ && chunk.fields != layoutFields()) {
        // Without a definition the result names the columns; the first chunk brings them.
        beginResetModel();
        columns_.clear();
        formats_.clear();
        for (const QString& name : chunk.fields) {
            GridColumn column;
            column.field = name;
            column.caption = name;
            columns_.push_back(column);
            formats_.emplace_back();
        }
        tickColumn_ = columnOf(tickField_);
        data_.assign(columns_.size(), GridColumnData());
        endResetModel();
    }
    if (chunk.rows == 0)
        return;
    const std::size_t first = listRows_;
    const bool adopt = first == 0 && chunk.columns.size() == data_.size();
    beginInsertRows({}, int(first), int(first + chunk.rows - 1));
    if (adopt) {
        data_ = std::move(chunk.columns);
        ticks_ = std::move(chunk.ticks);
    } else {
        for (std::size_t c = 0; c < data_.size() && c < chunk.columns.size(); ++c)
            appendColumn(data_[c], chunk.columns[c]);
        ticks_.insert(ticks_.end(), chunk.ticks.begin(), chunk.ticks.end());
    }
    listRows_ += std::size_t(chunk.rows);
    for (std::size_t r = first; r < listRows_; ++r)
        setTickedBit(qsizetype(r), ticks_[r] != 0);
    endInsertRows();
    for (std::size_t r = first; r < listRows_; ++r)
        addToSummaries(int(r), 1, false);
    emit summariesChanged();
}

void GridModel::finishLoad(quint64 token)
{
    if (!loading_ || token != token_)
        return;
    for (GridColumnData& d : data_)
        d.finish();
    ticks_.shrink_to_fit();
    loading_ = false;
    open_ = true;
    ++shownVersion_;
    recomputeSummaries();
    emit opened();
}

void GridModel::clear()
{
    beginResetModel();
    resetRows();
    endResetModel();
    recomputeSummaries();
    emit closed();
}

int GridModel::shownRow(int listRow) const
{
    if (identity_)
        return listRow;
    return where_[listRow];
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
    if (row >= 0) {
        setTickedBit(row, ticked);
        if (tickColumn_ >= 0)
            emit dataChanged(index(row, tickColumn_), index(row, tickColumn_), {Qt::CheckStateRole, Qt::DisplayRole});
        // Only the sums over ticked rows move, by this row's share.
        addToSummaries(listRow, ticked ? 1 : -1, true);
        emit summariesChanged();
    }
    emit tickChanged(listRow, ticked);
}

void GridModel::retickShown(const std::function<bool(int listRow, bool ticked)>& decide)
{
    forEachShown([&](int r) { ticks_[r] = decide(r, ticks_[r] != 0); });
    rebuildTickedBits();
    ++shownVersion_;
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
    ++shownVersion_;
    if (filters_.isEmpty() && sortColumn_ < 0) {
        identity_ = true;
        std::vector<std::int32_t>().swap(shown_);
        std::vector<std::int32_t>().swap(where_);
        rebuildTickedBits();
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
    where_.assign(listRows_, -1);
    for (std::size_t i = 0; i < shown_.size(); ++i)
        where_[shown_[i]] = std::int32_t(i);
    rebuildTickedBits();
}

void GridModel::rebuildTickedBits()
{
    const qsizetype n = shownCount();
    tickedShownBits_.assign(std::size_t((n + 63) / 64), 0);
    for (qsizetype i = 0; i < n; ++i)
        if (ticks_[listRow(int(i))])
            tickedShownBits_[std::size_t(i >> 6)] |= quint64(1) << (i & 63);
}

void GridModel::setTickedBit(qsizetype shownRow, bool ticked)
{
    const std::size_t word = std::size_t(shownRow >> 6);
    if (word >= tickedShownBits_.size())
        tickedShownBits_.resize(word + 1, 0);
    const quint64 bit = quint64(1) << (shownRow & 63);
    if (ticked)
        tickedShownBits_[word] |= bit;
    else
        tickedShownBits_[word] &= ~bit;
}

int GridModel::previousTickedShown(int shownRow) const
{
    if (shownRow <= 0)
        return -1;
    qsizetype i = shownRow - 1;
    std::size_t word = std::size_t(i >> 6);
    // Bits at or below i in its word.
    quint64 bits = tickedShownBits_[word] & (~quint64(0) >> (63 - (i & 63)));
    while (true) {
        if (bits)
            return int(qsizetype(word) * 64 + 63 - std::countl_zero(bits));
        if (word == 0)
            return -1;
        bits = tickedShownBits_[--word];
    }
}

int GridModel::nextTickedShown(int shownRow) const
{
    const qsizetype i = qsizetype(shownRow) + 1;
    if (i >= shownCount())
        return -1;
    std::size_t word = std::size_t(i >> 6);
    quint64 bits = tickedShownBits_[word] & (~quint64(0) << (i & 63));
    while (true) {
        if (bits)
            return int(qsizetype(word) * 64 + std::countr_zero(bits));
        if (++word >= tickedShownBits_.size())
            return -1;
        bits = tickedShownBits_[word];
    }
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Rows still arriving keep the list order; the list sorts once it is whole.
    if (column < 0 || column >= columns_.size() || loading_)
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
    emit shownRowsChanged();
}

void GridModel::setFilter(int column, const QSet<QString>& accepted)
{
    if (loading_)
        return;
    beginResetModel();
    filters_.insert(column, accepted);
    rebuildShown();
    endResetModel();
    recomputeSummaries();
    emit shownRowsChanged();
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
    emit shownRowsChanged();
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
    emit shownRowsChanged();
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
        if (c < 0 || c == tickColumn_ || !(open_ || loading_))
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

void GridModel::addToSummaries(int listRow, int sign, bool tickShare)
{
    for (qsizetype s = 0; s < summaries_.size(); ++s) {
        const GridSummary& summary = summaries_[s];
        if (tickShare ? !summary.tickedOnly : summary.tickedOnly && !ticks_[listRow])
            continue;
        const int c = columnOf(summary.field);
        if (c < 0 || c == tickColumn_)
            continue;
        const GridColumnData& d = data_[c];
        double& total = summaryValues_[s];
        total += sign * (summary.kind == SummaryKind::Count ? (d.isNull(listRow) ? 0 : 1) : d.numberAt(listRow));
        // Adding and taking away the same weights leaves dust that would show as "-0,000".
        if (std::abs(total) < 1e-9)
            total = 0;
    }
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
