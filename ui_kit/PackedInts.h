#pragma once

#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace ui {

// Integers kept at the narrowest width that holds every one so far: 8, 16, 32 or 64 bits, signed
// for values, unsigned for codes and offsets. A value that does not fit rewrites the vector once
// at a wider width, so a column of small ids, codes or day numbers costs one or two bytes a row.
template <bool Signed> class PackedInts
{
public:
    using Value = std::conditional_t<Signed, qint64, quint64>;

    void push(Value v)
    {
        if (!fits(v, width_))
            widen(v);
        switch (width_) {
        case 1:
            w8_.push_back(I8(v));
            break;
        case 2:
            w16_.push_back(I16(v));
            break;
        case 4:
            w32_.push_back(I32(v));
            break;
        default:
            w64_.push_back(Value(v));
            break;
        }
    }

    Value at(qsizetype i) const
    {
        switch (width_) {
        case 1:
            return w8_[size_t(i)];
        case 2:
            return w16_[size_t(i)];
        case 4:
            return w32_[size_t(i)];
        default:
            return w64_[size_t(i)];
        }
    }

    qsizetype size() const
    {
        switch (width_) {
        case 1:
            return qsizetype(w8_.size());
        case 2:
            return qsizetype(w16_.size());
        case 4:
            return qsizetype(w32_.size());
        default:
            return qsizetype(w64_.size());
        }
    }
    bool empty() const { return size() == 0; }
    int width() const { return width_; } // bytes a value

    // The same values with f applied to each, at the width the results need.
    template <typename F> PackedInts mapped(F f) const
    {
        PackedInts out;
        const qsizetype n = size();
        for (qsizetype i = 0; i < n; ++i)
            out.push(f(at(i)));
        return out;
    }

    void finish()
    {
        w8_.shrink_to_fit();
        w16_.shrink_to_fit();
        w32_.shrink_to_fit();
        w64_.shrink_to_fit();
    }
    std::size_t bytesUsed() const
    {
        return w8_.capacity() + w16_.capacity() * 2 + w32_.capacity() * 4 + w64_.capacity() * 8;
    }

private:
    using I8 = std::conditional_t<Signed, qint8, quint8>;
    using I16 = std::conditional_t<Signed, qint16, quint16>;
    using I32 = std::conditional_t<Signed, qint32, quint32>;

    template <typename I> static bool within(Value v)
    {
        return v >= Value(std::numeric_limits<I>::min()) && v <= Value(std::numeric_limits<I>::max());
    }
    static bool fits(Value v, int width)
    {
        switch (width) {
        case 1:
            return within<I8>(v);
        case 2:
            return within<I16>(v);
        case 4:
            return within<I32>(v);
        default:
            return true;
        }
    }

    void widen(Value v)
    {
        int width = width_;
        while (!fits(v, width))
            width *= 2;
        PackedInts wider;
        wider.width_ = width;
        const qsizetype n = size();
        for (qsizetype i = 0; i < n; ++i)
            wider.push(at(i));
        *this = std::move(wider);
    }

    int width_ = 1;
    std::vector<I8> w8_;
    std::vector<I16> w16_;
    std::vector<I32> w32_;
    std::vector<Value> w64_;
};

} // namespace ui
