#include "GridColumnData.h"

#include <Connection.h>

#include <QCollator>
#include <QDateTime>
#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace ui {

namespace {

// Past this many distinct values a dictionary stops paying for itself; codes are 16-bit.
constexpr std::size_t maxDictEntries = 65536;

QByteArray textOf(CellKind kind, const GridColumnData& c, qsizetype row)
{
    switch (kind) {
    case CellKind::Integer:
        return QByteArray::number(c.intAt(row));
    case CellKind::Real:
        return QByteArray::number(c.realAt(row), 'g', 15);
    case CellKind::DateTime:
        return engine::wallDateTime(c.msecsAt(row)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    default:
        return {};
    }
}

} // namespace

void GridColumnData::appendFrom(const engine::Cursor& cursor, int column)
{
    switch (cursor.type(column)) {
    case engine::FieldType::Null:
        appendNull();
        break;
    case engine::FieldType::Integer:
        appendInt(cursor.toInt64(column));
        break;
    case engine::FieldType::Real:
        appendReal(cursor.toDouble(column));
        break;
    case engine::FieldType::DateTime:
        appendMsecs(cursor.toWallMsecs(column));
        break;
    case engine::FieldType::Text:
        appendText(cursor.utf8(column));
        break;
    }
}

void GridColumnData::pushNullBit(bool null)
{
    if ((size_ & 63) == 0)
        nulls_.push_back(0);
    if (null)
        nulls_.back() |= quint64(1) << (size_ & 63);
    ++size_;
}

void GridColumnData::appendNull()
{
    switch (kind_) {
    case CellKind::Null:
        break;
    case CellKind::Integer:
        if (wideInts_)
            i64_.push_back(0);
        else
            i32_.push_back(0);
        break;
    case CellKind::Real:
        reals_.push_back(0);
        break;
    case CellKind::DateTime:
        i64_.push_back(0);
        break;
    case CellKind::Text:
        if (dict_)
            codes_.push_back(0);
        else
            ends_.push_back(ends_.empty() ? 0 : ends_.back());
        break;
    }
    pushNullBit(true);
}

// The first value of a column that so far held only nulls: earlier rows get placeholders.
void GridColumnData::backfill()
{
    switch (kind_) {
    case CellKind::Integer:
        i32_.assign(size_, 0);
        break;
    case CellKind::Real:
        reals_.assign(size_, 0);
        break;
    case CellKind::DateTime:
        i64_.assign(size_, 0);
        break;
    case CellKind::Text:
        codes_.assign(size_, 0);
        break;
    case CellKind::Null:
        break;
    }
}

void GridColumnData::appendInt(qint64 v)
{
    if (kind_ == CellKind::Null) {
        kind_ = CellKind::Integer;
        backfill();
    }
    if (kind_ == CellKind::Real) {
        appendReal(double(v));
        return;
    }
    if (kind_ != CellKind::Integer) {
        toText();
        appendText(QByteArray::number(v));
        return;
    }
    if (!wideInts_ && (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())) {
        i64_.assign(i32_.begin(), i32_.end());
        std::vector<qint32>().swap(i32_);
        wideInts_ = true;
    }
    if (wideInts_)
        i64_.push_back(v);
    else
        i32_.push_back(qint32(v));
    pushNullBit(false);
}

void GridColumnData::toReal()
{
    reals_.reserve(size_ + 1);
    for (qsizetype r = 0; r < size_; ++r)
        reals_.push_back(double(intAt(r)));
    std::vector<qint32>().swap(i32_);
    std::vector<qint64>().swap(i64_);
    wideInts_ = false;
    kind_ = CellKind::Real;
}

void GridColumnData::appendReal(double v)
{
    if (kind_ == CellKind::Null) {
        kind_ = CellKind::Real;
        backfill();
    } else if (kind_ == CellKind::Integer) {
        toReal();
    } else if (kind_ != CellKind::Real) {
        toText();
        appendText(QByteArray::number(v, 'g', 15));
        return;
    }
    reals_.push_back(v);
    pushNullBit(false);
}

void GridColumnData::appendMsecs(qint64 wallMsecs)
{
    if (kind_ == CellKind::Null) {
        kind_ = CellKind::DateTime;
        backfill();
    } else if (kind_ != CellKind::DateTime) {
        toText();
        appendText(engine::wallDateTime(wallMsecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        return;
    }
    i64_.push_back(wallMsecs);
    pushNullBit(false);
}

// Rewrites a number or date column as text when a row brings text into it.
void GridColumnData::toText()
{
    const CellKind old = kind_;
    GridColumnData text;
    for (qsizetype r = 0; r < size_; ++r) {
        if (isNull(r))
            text.appendNull();
        else
            text.appendText(textOf(old, *this, r));
    }
    *this = std::move(text);
    kind_ = CellKind::Text;
}

void GridColumnData::appendText(QByteArrayView utf8)
{
    if (kind_ == CellKind::Null) {
        kind_ = CellKind::Text;
        backfill();
    } else if (kind_ != CellKind::Text) {
        toText();
    }
    if (dict_)
        pushCoded(utf8);
    else
        pushPlain(utf8);
    pushNullBit(false);
}

void GridColumnData::pushPlain(QByteArrayView utf8)
{
    if (bytes_.size() + utf8.size() > std::numeric_limits<quint32>::max())
        throw std::length_error("grid text column over 4 GiB");
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
    ends_.push_back(quint32(bytes_.size()));
}

QByteArrayView GridColumnData::dictEntry(std::uint32_t code) const
{
    const quint32 begin = code == 0 ? 0 : dictEnds_[code - 1];
    return QByteArrayView(dictBytes_.data() + begin, dictEnds_[code] - begin);
}

void GridColumnData::rehash(std::size_t capacity)
{
    slots_.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::uint32_t code = 0; code < dictEnds_.size(); ++code) {
        std::size_t s = qHash(dictEntry(code)) & mask;
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = code + 1;
    }
}

void GridColumnData::pushCoded(QByteArrayView utf8)
{
    if (slots_.empty()) {
        std::size_t capacity = 1024;
        while (capacity < dictEnds_.size() * 2 + 2)
            capacity *= 2;
        rehash(capacity);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = qHash(utf8) & mask;
    while (quint32 entry = slots_[s]) {
        if (dictEntry(entry - 1) == utf8) {
            codes_.push_back(quint16(entry - 1));
            return;
        }
        s = (s + 1) & mask;
    }
    if (dictEnds_.size() == maxDictEntries) {
        toPlainText();
        pushPlain(utf8);
        return;
    }
    dictBytes_.insert(dictBytes_.end(), utf8.begin(), utf8.end());
    dictEnds_.push_back(quint32(dictBytes_.size()));
    const auto code = quint16(dictEnds_.size() - 1);
    slots_[s] = code + 1u;
    codes_.push_back(code);
    if (dictEnds_.size() * 2 > slots_.size())
        rehash(slots_.size() * 2);
}

void GridColumnData::toPlainText()
{
    ends_.reserve(size_ * 2 + 1);
    for (qsizetype r = 0; r < size_; ++r) {
        if (!isNull(r)) {
            const QByteArrayView v = dictEntry(codes_[r]);
            bytes_.insert(bytes_.end(), v.begin(), v.end());
        }
        ends_.push_back(quint32(bytes_.size()));
    }
    dict_ = false;
    std::vector<quint16>().swap(codes_);
    std::vector<quint32>().swap(dictEnds_);
    std::vector<char>().swap(dictBytes_);
    std::vector<quint32>().swap(slots_);
}

void GridColumnData::finish()
{
    nulls_.shrink_to_fit();
    i32_.shrink_to_fit();
    i64_.shrink_to_fit();
    reals_.shrink_to_fit();
    codes_.shrink_to_fit();
    ends_.shrink_to_fit();
    bytes_.shrink_to_fit();
    dictBytes_.shrink_to_fit();
    std::vector<quint32>().swap(slots_); // rebuilt on demand by the next append
}

void GridColumnData::clear()
{
    *this = GridColumnData();
}

double GridColumnData::numberAt(qsizetype row) const
{
    if (isNull(row))
        return 0;
    if (kind_ == CellKind::Integer)
        return double(intAt(row));
    if (kind_ == CellKind::Real)
        return reals_[row];
    return 0;
}

QByteArrayView GridColumnData::textAt(qsizetype row) const
{
    if (kind_ != CellKind::Text || isNull(row))
        return {};
    if (dict_)
        return dictEntry(codes_[row]);
    const quint32 begin = row == 0 ? 0 : ends_[row - 1];
    return QByteArrayView(bytes_.data() + begin, ends_[row] - begin);
}

QVariant GridColumnData::valueAt(qsizetype row) const
{
    if (isNull(row))
        return {};
    switch (kind_) {
    case CellKind::Integer:
        return QVariant::fromValue(intAt(row));
    case CellKind::Real:
        return reals_[row];
    case CellKind::DateTime:
        return engine::wallDateTime(i64_[row]);
    case CellKind::Text:
        return QString::fromUtf8(textAt(row));
    case CellKind::Null:
        break;
    }
    return {};
}

std::vector<std::uint32_t> GridColumnData::textRanks() const
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Orders the distinct texts once; rows then compare by rank.
    auto rankEntries = [&collator](qsizetype count, auto entry) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            keys.push_back(collator.sortKey(QString::fromUtf8(entry(i))));
        std::vector<std::uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
        std::vector<std::uint32_t> rank(count);
        std::uint32_t current = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0)
                ++current;
            rank[order[i]] = current;
        }
        return rank;
    };
    if (kind_ != CellKind::Text)
        return {};
    if (dict_) {
        const std::vector<std::uint32_t> entryRank =
            rankEntries(qsizetype(dictEnds_.size()), [this](qsizetype i) { return dictEntry(std::uint32_t(i)); });
        std::vector<std::uint32_t> ranks(size_);
        for (qsizetype r = 0; r < size_; ++r)
            ranks[r] = isNull(r) ? 0 : entryRank[codes_[r]];
        return ranks;
    }
    return rankEntries(size_, [this](qsizetype r) { return textAt(r); });
}

std::size_t GridColumnData::bytesUsed() const
{
    return nulls_.capacity() * 8 + i32_.capacity() * 4 + i64_.capacity() * 8 + reals_.capacity() * 8 +
           codes_.capacity() * 2 + ends_.capacity() * 4 + bytes_.capacity() + dictEnds_.capacity() * 4 +
           dictBytes_.capacity() + slots_.capacity() * 4;
}

} // namespace ui
