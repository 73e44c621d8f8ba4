#pragma once

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <vector>

namespace ui {

// Which rows of a column are null, for a column that keeps values for its other rows only: a row's
// value is found by its slot, the count of non-null rows before it. A column without nulls keeps
// no bits at all; a null-heavy one pays a bit a row and a count every 64 rows, not a value a row.
class NullMask
{
public:
    void push(bool null)
    {
        if (null && nulls_ == 0)
            materialize();
        if (nulls_ > 0 || null) {
            if ((size_ & 63) == 0) {
                words_.push_back(0);
                before_.push_back(quint32(size_ - nulls_));
            }
            if (null) {
                words_.back() |= quint64(1) << (size_ & 63);
                ++nulls_;
            }
        }
        ++size_;
    }

    qsizetype size() const { return size_; }
    qsizetype nullCount() const { return nulls_; }
    bool isNull(qsizetype row) const { return nulls_ > 0 && (words_[size_t(row >> 6)] >> (row & 63)) & 1; }
    // Index among the non-null rows; for a non-null row, where its value is kept.
    qsizetype slot(qsizetype row) const
    {
        if (nulls_ == 0)
            return row;
        const size_t w = size_t(row >> 6);
        const quint64 before = ~words_[w] & ((quint64(1) << (row & 63)) - 1);
        return qsizetype(before_[w]) + std::popcount(before);
    }

    void finish()
    {
        words_.shrink_to_fit();
        before_.shrink_to_fit();
    }
    std::size_t bytesUsed() const { return words_.capacity() * 8 + before_.capacity() * 4; }

private:
    // The first null: the rows so far get their (clear) bits.
    void materialize()
    {
        const size_t words = size_t((size_ + 63) >> 6);
        words_.assign(words, 0);
        before_.resize(words);
        for (size_t w = 0; w < words; ++w)
            before_[w] = quint32(w * 64);
    }

    qsizetype size_ = 0;
    qsizetype nulls_ = 0;
    std::vector<quint64> words_;  // bit set = null; none while no row is null
    std::vector<quint32> before_; // per word: non-null rows before it
};

} // namespace ui
