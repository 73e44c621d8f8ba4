#pragma once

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

// One column of a grid's rows in packed form: a vector per kind, a null bitmap, and text as
// UTF-8 in one buffer. Repetitive text (statuses, descriptions) is kept as 16-bit codes into a
// dictionary until the column shows too many distinct values.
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

    qsizetype size() const { return size_; }
    CellKind kind() const { return kind_; }
    bool isNull(qsizetype row) const { return (nulls_[row >> 6] >> (row & 63)) & 1; }
    qint64 intAt(qsizetype row) const { return wideInts_ ? i64_[row] : i32_[row]; }
    double realAt(qsizetype row) const { return reals_[row]; }
    qint64 msecsAt(qsizetype row) const { return i64_[row]; }
    // A number for integer and real columns (0 for nulls), for sums.
    double numberAt(qsizetype row) const;
    QByteArrayView textAt(qsizetype row) const;
    QVariant valueAt(qsizetype row) const;

    // Sort rank of each text row in locale collation (text columns only); equal texts share a rank.
    std::vector<std::uint32_t> textRanks() const;
    std::size_t bytesUsed() const;
    bool dictionaryCoded() const { return dict_; }

private:
    void pushNullBit(bool null);
    void backfill();
    void toReal();
    void toText();
    void toPlainText();
    void pushPlain(QByteArrayView utf8);
    void pushCoded(QByteArrayView utf8);
    QByteArrayView dictEntry(std::uint32_t code) const;
    void rehash(std::size_t capacity);

    CellKind kind_ = CellKind::Null;
    qsizetype size_ = 0;
    std::vector<quint64> nulls_;

    bool wideInts_ = false;
    std::vector<qint32> i32_;
    std::vector<qint64> i64_; // wide integers, or msecs of date-times
    std::vector<double> reals_;

    // Text: either codes into the dictionary, or end offsets into bytes_ per row.
    bool dict_ = true;
    std::vector<quint16> codes_;
    std::vector<quint32> ends_;
    std::vector<char> bytes_;
    std::vector<quint32> dictEnds_;
    std::vector<char> dictBytes_;
    std::vector<quint32> slots_; // open addressing: code + 1, 0 = free
};

} // namespace ui
