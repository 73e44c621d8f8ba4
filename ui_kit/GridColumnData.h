#pragma once

#include "NullMask.h"
#include "PackedInts.h"
#include "TextDictionary.h"

#include <QByteArrayView>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace engine {
class Cursor;
}

namespace ui {

// What a grid column holds. A column takes the kind of its first value and widens when a
// later row disagrees (integers to reals, anything mixed to text).
enum class CellKind : std::uint8_t { Null, Integer, Real, DateTime, Text };

// One column of a grid's rows in packed form. Null rows keep nothing but their bit; the other rows'
// values sit in row order at the narrowest width they allow: integers in 8 to 64 bits, date-times
// in whole days or seconds when they are whole, reals with few decimals as scaled integers, text
// as codes into a dictionary until the column shows too many distinct values, then as UTF-8 in one
// buffer with short offsets.
class GridColumnData
{
public:
    void appendFrom(const engine::Cursor& cursor, int column);
    void appendNull();
    void appendInt(qint64 v);
    void appendReal(double v);
    void appendMsecs(qint64 wallMsecs);
    void appendText(QByteArrayView utf8);
    // Gives back the growth slack once all rows are in.
    void finish();
    void clear();

    qsizetype size() const { return nulls_.size(); }
    CellKind kind() const { return kind_; }
    bool isNull(qsizetype row) const { return nulls_.isNull(row); }
    // The value of a row of the column's kind; 0 for a null row.
    qint64 intAt(qsizetype row) const { return isNull(row) ? 0 : ints_.at(nulls_.slot(row)); }
    double realAt(qsizetype row) const
    {
        if (isNull(row))
            return 0;
        const qsizetype i = nulls_.slot(row);
        return decimals_ < 0 ? reals_[size_t(i)] : double(ints_.at(i)) / powersOfTen[decimals_];
    }
    qint64 msecsAt(qsizetype row) const
    {
        if (isNull(row))
            return 0;
        const qint64 v = ints_.at(nulls_.slot(row));
        return unit_ == 1 ? v : wallEpoch + v * unit_;
    }
    // A number for integer and real columns (0 for nulls), for sums.
    double numberAt(qsizetype row) const;
    QByteArrayView textAt(qsizetype row) const;
    QVariant valueAt(qsizetype row) const;

    // Sort rank of each text row in locale collation (text columns only); equal texts share a rank.
    std::vector<std::uint32_t> textRanks() const;
    std::size_t bytesUsed() const;
    bool dictionaryCoded() const { return dict_; }

private:
    // Date-times are kept from here in whole days or seconds when they allow it: 16-bit days reach
    // 1910 to 2089, 32-bit seconds 1932 to 2068.
    static constexpr qint64 wallEpoch = 946684800000; // 2000-01-01 00:00
    static constexpr double powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    static constexpr int maxDecimals = 6;

    void pushReal(double v);
    bool rescaleReals(int decimals);
    void toPlainReals();
    void toText();
    void toPlainText();
    void pushPlain(QByteArrayView utf8);
    QByteArrayView plainText(qsizetype i) const;

    CellKind kind_ = CellKind::Null;
    NullMask nulls_;

    // The values of the non-null rows only, in row order.
    PackedInts<true> ints_; // integers; date-times in unit_; reals as integers of 10^-decimals_
    qint64 unit_ = 1;       // date-times: milliseconds a stored unit (a day, a second or 1, kept as is)
    int decimals_ = 0;      // reals: -1 when they are kept as doubles in reals_
    std::vector<double> reals_;

    // Text: either codes into the dictionary, or the texts one after the other in bytes_, each
    // ending at its offset in ends_ from the start of its run of 64.
    bool dict_ = true;
    TextDictionary dictionary_;
    PackedInts<false> codes_;
    std::vector<char> bytes_;
    PackedInts<false> ends_;
    std::vector<quint64> runStarts_;
};

} // namespace ui
