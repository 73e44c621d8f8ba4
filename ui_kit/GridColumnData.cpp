/*
 * Stores one result column compactly, choosing its form from the values seen so far. Integers are
 * kept packed; reals are kept as integers scaled by a shared decimal count while that count
 * reproduces each exactly; date-times are kept in the finest unit any value needs; text is either
 * coded through a dictionary or packed into one byte buffer. Values arrive row by row through
 * appendFrom or the typed appends. Nulls are recorded in nulls_, while the other stores hold only
 * the non-null values, in order, reached through nulls_.slot. A value of another kind turns the
 * whole column into text (toText), and finish trims capacities once the appends are done.
 */
#include "GridColumnData.h"

#include <Connection.h>

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ui {

namespace {

constexpr qint64 msecsPerDay = 86400000;
// Beyond this far from the epoch a date-time is kept in plain milliseconds: no unit math overflows.
constexpr qint64 epochReach = qint64(1) << 61;
constexpr double exactLimit = 9007199254740992.0; // 2^53: every integer up to it is a double

// Renders one non-null stored value as the text toText writes for it: reals with 15 significant
// digits, and date-times in the same format appendMsecs uses once a column is text.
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

// The largest unit a date-time is a whole number of: a day, a second, or a millisecond.
qint64 unitOf(qint64 wallMsecs, qint64 epoch)
{
    // Far from the epoch the unit is 1 ms, and such values are stored as raw wall milliseconds
    // (see appendMsecs).
    if (wallMsecs < epoch - epochReach || wallMsecs > epoch + epochReach)
        return 1;
    const qint64 d = wallMsecs - epoch;
    // Example: epoch plus 2 days gives a day, epoch plus 3,000 ms gives 1000, and epoch plus
    // 90,500 ms gives 1.
    return d % msecsPerDay == 0 ? msecsPerDay : d % 1000 == 0 ? 1000 : 1;
}

// v as an integer of 10^-decimals that gives v back exactly.
bool scaledReal(double v, double power, qint64* scaled)
{
    // Example: v 1.25 at power 100 gives s 125, n 125 and 125/100 == 1.25, so 125 is kept. v 0.1
    // at power 1 rounds to 0, which doesn't give 0.1 back, so it fails. Negative zero is refused
    // so its sign isn't lost.
    const double s = v * power;
    if (!(std::fabs(s) <= exactLimit)) // also NaN and the infinities
        return false;
    const auto n = qint64(s < 0 ? s - 0.5 : s + 0.5); // rounded; refused below unless it gives v back
    if (double(n) / power != v || (n == 0 && std::signbit(v)))
        return false;
    *scaled = n;
    return true;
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

void GridColumnData::appendNull()
{
    nulls_.push(true);
}

void GridColumnData::appendInt(qint64 v)
{
    // The first value fixes the kind.
    if (kind_ == CellKind::Null)
        kind_ = CellKind::Integer;
    if (kind_ == CellKind::Real) {
        appendReal(double(v));
        return;
    }
    // A date-time or text column takes the integer as text; toText returns at once for a text
    // column.
    if (kind_ != CellKind::Integer) {
        toText();
        appendText(QByteArray::number(v));
        return;
    }
    ints_.push(v);
    nulls_.push(false);
}

void GridColumnData::appendReal(double v)
{
    if (kind_ == CellKind::Null || kind_ == CellKind::Integer) {
        // Integers so far are reals of no decimals: double(n), as each reads now.
        kind_ = CellKind::Real;
        decimals_ = 0;
    } else if (kind_ != CellKind::Real) {
        toText();
        appendText(QByteArray::number(v, 'g', 15));
        return;
    }
    pushReal(v);
    nulls_.push(false);
}

void GridColumnData::pushReal(double v)
{
    // decimals_ of 0 or more means the reals are still scaled integers in ints_; -1 means plain
    // doubles in reals_ for good.
    if (decimals_ >= 0) {
        qint64 scaled;
        if (scaledReal(v, powersOfTen[decimals_], &scaled)) {
            ints_.push(scaled);
            return;
        }
        // Example: decimals 1 holding 12 (1.2), then 1.25 arrives: it fails at 1 decimal, works at
        // 2, 12 becomes 120 and 125 is pushed.
        for (int d = decimals_ + 1; d <= maxDecimals; ++d) {
            if (scaledReal(v, powersOfTen[d], &scaled)) {
                // When rescaling would push a kept value past 2^53, scaling stops and every value
                // becomes a plain double.
                if (!rescaleReals(d))
                    break;
                ints_.push(scaled);
                return;
            }
        }
        toPlainReals();
    }
    reals_.push_back(v);
}

// More decimals for the reals kept so far; false when one of them would no longer be exact.
bool GridColumnData::rescaleReals(int decimals)
{
    const auto factor = qint64(powersOfTen[decimals - decimals_]);
    // The bound keeps each n * factor within 2^53, so it stays exact and cannot overflow.
    const auto limit = qint64(exactLimit) / factor;
    for (qsizetype i = 0; i < ints_.size(); ++i)
        if (ints_.at(i) > limit || ints_.at(i) < -limit)
            return false;
    ints_ = ints_.mapped([factor](qint64 n) { return n * factor; });
    decimals_ = decimals;
    return true;
}

void GridColumnData::toPlainReals()
{
    // The extra slot is for the value the caller pushes next.
    reals_.reserve(size_t(ints_.size()) + 1);
    for (qsizetype i = 0; i < ints_.size(); ++i)
        reals_.push_back(double(ints_.at(i)) / powersOfTen[decimals_]);
    ints_ = PackedInts<true>();
    decimals_ = -1;
}

void GridColumnData::appendMsecs(qint64 wallMsecs)
{
    if (kind_ == CellKind::Null) {
        kind_ = CellKind::DateTime;
        unit_ = unitOf(wallMsecs, wallEpoch);
    } else if (kind_ != CellKind::DateTime) {
        toText();
        appendText(engine::wallDateTime(wallMsecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        return;
    }
    const qint64 unit = unitOf(wallMsecs, wallEpoch);
    // A coarser value needs no change, because it is a whole number of the finer unit. Example:
    // unit_ 1000 and a value of a whole day is stored as seconds.
    if (unit < unit_) {
        // A finer value: the ones so far move to its unit (units divide each other).
        const qint64 from = unit_;
        // Moving to unit 1 switches to raw wall milliseconds, so the old values become epoch plus
        // value times unit.
        ints_ = unit == 1 ? ints_.mapped([from](qint64 v) { return wallEpoch + v * from; })
                          : ints_.mapped([ratio = from / unit](qint64 v) { return v * ratio; });
        unit_ = unit;
    }
    // Example: unit_ 1000 and epoch plus 5,000 ms store 5.
    ints_.push(unit_ == 1 ? wallMsecs : (wallMsecs - wallEpoch) / unit_);
    nulls_.push(false);
}

// Rewrites a number or date column as text when a row brings text into it. A text column stays
// as it is: a number that comes after text is appended as its text.
void GridColumnData::toText()
{
    const CellKind old = kind_;
    if (old == CellKind::Text)
        return;
    // A fresh text column receives each row's text and then replaces this one; kind_ is set
    // afterwards even if the rebuilt column never received text.
    GridColumnData text;
    for (qsizetype r = 0; r < size(); ++r) {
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
    if (kind_ == CellKind::Null)
        kind_ = CellKind::Text;
    else if (kind_ != CellKind::Text)
        toText();
    // While dictionary coding holds, a code is pushed; a negative code moves the whole column to
    // plain text first.
    if (dict_) {
        const qint64 code = dictionary_.codeOf(utf8);
        if (code >= 0) {
            codes_.push(quint64(code));
        } else {
            toPlainText();
            pushPlain(utf8);
        }
    } else {
        pushPlain(utf8);
    }
    nulls_.push(false);
}

void GridColumnData::pushPlain(QByteArrayView utf8)
{
    const qsizetype i = ends_.size();
    // Every 64 entries start a run: runStarts_ holds the run's absolute byte offset, and ends_
    // holds each entry's end relative to that offset, which keeps the stored ends small.
    if ((i & 63) == 0)
        runStarts_.push_back(bytes_.size());
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
    ends_.push(bytes_.size() - runStarts_.back());
}

QByteArrayView GridColumnData::plainText(qsizetype i) const
{
    const quint64 run = runStarts_[size_t(i >> 6)];
    // The first entry of a run begins at the run; any other begins where the previous one ends.
    // Example: "ab" and "cde" have ends 2 and 5, so entry 1 spans bytes 2 to 5 of the run.
    const quint64 begin = (i & 63) == 0 ? run : run + ends_.at(i - 1);
    return QByteArrayView(bytes_.data() + begin, qsizetype(run + ends_.at(i) - begin));
}

void GridColumnData::toPlainText()
{
    // Codes are decoded in slot order, so plain entries keep the same slots.
    for (qsizetype i = 0; i < codes_.size(); ++i)
        pushPlain(dictionary_.entry(codes_.at(i)));
    dict_ = false;
    codes_ = PackedInts<false>();
    dictionary_ = TextDictionary();
}

void GridColumnData::finish()
{
    nulls_.finish();
    ints_.finish();
    reals_.shrink_to_fit();
    dictionary_.finish();
    codes_.finish();
    bytes_.shrink_to_fit();
    ends_.finish();
    runStarts_.shrink_to_fit();
}

void GridColumnData::clear()
{
    *this = GridColumnData();
}

double GridColumnData::numberAt(qsizetype row) const
{
    // Null rows, and kinds other than Integer and Real, read as 0.
    if (isNull(row))
        return 0;
    if (kind_ == CellKind::Integer)
        return double(intAt(row));
    if (kind_ == CellKind::Real)
        return realAt(row);
    return 0;
}

QByteArrayView GridColumnData::textAt(qsizetype row) const
{
    if (kind_ != CellKind::Text || isNull(row))
        return {};
    const qsizetype i = nulls_.slot(row);
    return dict_ ? dictionary_.entry(codes_.at(i)) : plainText(i);
}

QVariant GridColumnData::valueAt(qsizetype row) const
{
    if (isNull(row))
        return {};
    switch (kind_) {
    case CellKind::Integer:
        return QVariant::fromValue(intAt(row));
    case CellKind::Real:
        return realAt(row);
    case CellKind::DateTime:
        return engine::wallDateTime(msecsAt(row));
    case CellKind::Text:
        return QString::fromUtf8(textAt(row));
    case CellKind::Null:
        break;
    }
    return {};
}

std::vector<std::uint32_t> GridColumnData::textRanks() const
{
    // The ordering is locale-aware and case-insensitive, and numeric mode places "item 2" before
    // "item 10".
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
        // Texts whose keys compare equal share a rank, and ranks are dense. Example: "b", "A" and
        // "a" give ranks 1, 0 and 0.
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
            rankEntries(qsizetype(dictionary_.size()), [this](qsizetype i) { return dictionary_.entry(size_t(i)); });
        std::vector<std::uint32_t> ranks(static_cast<size_t>(size()));
        qsizetype i = 0; // the values are the non-null rows' in order
        for (qsizetype r = 0; r < size(); ++r)
            ranks[size_t(r)] = isNull(r) ? 0 : entryRank[codes_.at(i++)];
        return ranks;
    }
    // Without a dictionary each row's text is ranked; null rows enter as empty text.
    return rankEntries(size(), [this](qsizetype r) { return textAt(r); });
}

std::size_t GridColumnData::bytesUsed() const
{
    // Counts capacities rather than sizes, at 8 bytes for each double and each run start.
    return nulls_.bytesUsed() + ints_.bytesUsed() + reals_.capacity() * 8 + dictionary_.bytesUsed() +
           codes_.bytesUsed() + bytes_.capacity() + ends_.bytesUsed() + runStarts_.capacity() * 8;
}

} // namespace ui
