#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace ui {

// The distinct texts of a column, each kept once and found by hash, so that its rows keep only an
// entry's code. Past maxEntries a dictionary stops paying for itself and takes no more.
class TextDictionary
{
public:
    static constexpr std::size_t maxEntries = 65536;

    // The code of the text, added when new; -1 when it is new and the dictionary is full.
    qint64 codeOf(QByteArrayView utf8);
    QByteArrayView entry(std::size_t code) const
    {
        const quint32 begin = code == 0 ? 0 : ends_[code - 1];
        return QByteArrayView(bytes_.data() + begin, ends_[code] - begin);
    }
    std::size_t size() const { return ends_.size(); }

    // Gives back the growth slack and the hash table; the next codeOf rebuilds the table.
    void finish();
    std::size_t bytesUsed() const;

private:
    void rehash(std::size_t capacity);

    std::vector<quint32> ends_;
    std::vector<char> bytes_;
    std::vector<quint32> slots_; // open addressing: code + 1, 0 = free
};

} // namespace ui
