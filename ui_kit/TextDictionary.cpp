#include "TextDictionary.h"

#include <QHashFunctions>

namespace ui {

void TextDictionary::rehash(std::size_t capacity)
{
    slots_.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t code = 0; code < ends_.size(); ++code) {
        std::size_t s = qHash(entry(code)) & mask;
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = quint32(code + 1);
    }
}

qint64 TextDictionary::codeOf(QByteArrayView utf8)
{
    if (slots_.empty()) {
        std::size_t capacity = 1024;
        while (capacity < ends_.size() * 2 + 2)
            capacity *= 2;
        rehash(capacity);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = qHash(utf8) & mask;
    while (quint32 slot = slots_[s]) {
        if (entry(slot - 1) == utf8)
            return slot - 1;
        s = (s + 1) & mask;
    }
    if (ends_.size() == maxEntries)
        return -1;
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
    ends_.push_back(quint32(bytes_.size()));
    const std::size_t code = ends_.size() - 1;
    slots_[s] = quint32(code + 1);
    if (ends_.size() * 2 > slots_.size())
        rehash(slots_.size() * 2);
    return qint64(code);
}

void TextDictionary::finish()
{
    ends_.shrink_to_fit();
    bytes_.shrink_to_fit();
    std::vector<quint32>().swap(slots_);
}

std::size_t TextDictionary::bytesUsed() const
{
    return ends_.capacity() * 4 + bytes_.capacity() + slots_.capacity() * 4;
}

} // namespace ui
