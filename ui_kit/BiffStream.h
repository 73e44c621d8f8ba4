#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _GsfOutput GsfOutput;

namespace ui {

// Writes BIFF8 records (the .xls workbook stream) to a libgsf output, buffered.
class BiffStream
{
public:
    explicit BiffStream(GsfOutput* out) : out_(out) {}
    ~BiffStream() = default;

    // Position in the stream of the next record.
    std::int64_t position() const { return written_ + std::int64_t(buffer_.size()); }
    void flush();

    void record(std::uint16_t id, const std::string& body);
    void number(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
    // A text cell; text past what one record holds is cut (see fitsLabel).
    void label(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const QString& text);
    void label(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const char* utf8, std::size_t size);
    // A text cell whose text is entry `index` of the shared-string table.
    void labelSst(std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t index);
    // The shared-string table: one SST record, continued in CONTINUE records, so that a text may
    // run to a cell's 32,767 characters. Belongs in the workbook globals, after the sheet entries.
    void sst(const std::vector<QString>& strings);

    // Whether one LABEL record carries the whole text.
    static bool fitsLabel(const QString& text);
    // The text cut to a cell's 32,767 characters, not inside a surrogate pair.
    static QString cellText(const QString& text);

    // Pieces of record bodies.
    static void put16(std::string& s, std::uint16_t v);
    static void put32(std::string& s, std::uint32_t v);
    // An XLUnicodeString: 16-bit length (8-bit when shortLength), option byte, characters.
    static void putString(std::string& s, const QString& text, bool shortLength);

private:
    void header(std::uint16_t id, std::size_t size);

    GsfOutput* out_;
    std::string buffer_;
    std::int64_t written_ = 0;
    QString scratch_;
};

} // namespace ui
