#include "BiffStream.h"

#include "ModuleError.h"

#include <gsf/gsf-output.h>

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

constexpr std::size_t maxRecordBody = 8224;
constexpr std::size_t flushAt = 1 << 20;
constexpr qsizetype maxCellChars = 32767;
constexpr std::size_t labelFixed = 9; // row, column, xf, length, option byte

bool isCompressed(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

void BiffStream::put16(std::string& s, std::uint16_t v)
{
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

void BiffStream::put32(std::string& s, std::uint32_t v)
{
    put16(s, std::uint16_t(v & 0xffff));
    put16(s, std::uint16_t(v >> 16));
}

void BiffStream::putString(std::string& s, const QString& text, bool shortLength)
{
    const bool compressed = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    if (shortLength)
        s.push_back(char(text.size()));
    else
        put16(s, std::uint16_t(text.size()));
    s.push_back(compressed ? 0 : 1);
    for (QChar c : text) {
        if (compressed)
            s.push_back(char(c.unicode()));
        else
            put16(s, c.unicode());
    }
}

void BiffStream::header(std::uint16_t id, std::size_t size)
{
    put16(buffer_, id);
    put16(buffer_, std::uint16_t(size));
}

void BiffStream::flush()
{
    if (buffer_.empty())
        return;
    if (!gsf_output_write(out_, buffer_.size(), reinterpret_cast<const guint8*>(buffer_.data())))
        throw ModuleError(QStringLiteral("Falha ao gravar a planilha."));
    written_ += std::int64_t(buffer_.size());
    buffer_.clear();
}

void BiffStream::record(std::uint16_t id, const std::string& body)
{
    header(id, body.size());
    buffer_ += body;
    if (buffer_.size() >= flushAt)
        flush();
}

void BiffStream::number(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value)
{
    header(0x0203, 14);
    put16(buffer_, row);
    put16(buffer_, column);
    put16(buffer_, xf);
    char bytes[8];
    std::memcpy(bytes, &value, 8); // IEEE 754 little-endian on the platforms we build for
    buffer_.append(bytes, 8);
    if (buffer_.size() >= flushAt)
        flush();
}

void BiffStream::label(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const char* utf8, std::size_t size)
{
    scratch_ = QString::fromUtf8(utf8, qsizetype(size));
    label(row, column, xf, scratch_);
}

bool BiffStream::fitsLabel(const QString& text)
{
    return labelFixed + std::size_t(text.size()) * (isCompressed(text) ? 1 : 2) <= maxRecordBody;
}

QString BiffStream::cellText(const QString& text)
{
    if (text.size() <= maxCellChars)
        return text;
    qsizetype n = maxCellChars;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

void BiffStream::labelSst(std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t index)
{
    header(0x00FD, 10);
    put16(buffer_, row);
    put16(buffer_, column);
    put16(buffer_, xf);
    put32(buffer_, index);
    if (buffer_.size() >= flushAt)
        flush();
}

void BiffStream::sst(const std::vector<QString>& strings)
{
    std::string body;
    std::uint16_t id = 0x00FC;
    auto next = [&] {
        record(id, body);
        body.clear();
        id = 0x003C; // CONTINUE
    };
    put32(body, std::uint32_t(strings.size()));
    put32(body, std::uint32_t(strings.size()));
    for (const QString& text : strings) {
        const bool compressed = isCompressed(text);
        const std::size_t width = compressed ? 1 : 2;
        // A string's length and option byte stay with its first character.
        if (body.size() + 3 + width > maxRecordBody)
            next();
        put16(body, std::uint16_t(text.size()));
        body.push_back(compressed ? 0 : 1);
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype room = qsizetype((maxRecordBody - body.size()) / width);
            if (room == 0) {
                // A string carried on into a CONTINUE record starts it with its option byte again.
                next();
                body.push_back(compressed ? 0 : 1);
                continue;
            }
            const qsizetype n = std::min(room, text.size() - i);
            for (qsizetype k = i; k < i + n; ++k) {
                if (compressed)
                    body.push_back(char(text[k].unicode()));
                else
                    put16(body, text[k].unicode());
            }
            i += n;
        }
    }
    record(id, body);
}

void BiffStream::label(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const QString& text)
{
    const bool compressed = isCompressed(text);
    const std::size_t fixed = labelFixed;
    const std::size_t room = (maxRecordBody - fixed) / (compressed ? 1 : 2);
    qsizetype n = std::min<qsizetype>(text.size(), qsizetype(room));
    if (n < text.size() && n > 0 && text[n - 1].isHighSurrogate())
        --n;
    header(0x0204, fixed + std::size_t(n) * (compressed ? 1 : 2));
    put16(buffer_, row);
    put16(buffer_, column);
    put16(buffer_, xf);
    put16(buffer_, std::uint16_t(n));
    buffer_.push_back(compressed ? 0 : 1);
    for (qsizetype i = 0; i < n; ++i) {
        if (compressed)
            buffer_.push_back(char(text[i].unicode()));
        else
            put16(buffer_, text[i].unicode());
    }
    if (buffer_.size() >= flushAt)
        flush();
}

} // namespace ui
