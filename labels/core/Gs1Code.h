#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A GS1-128 scan read into its Application Identifiers: the raw form with or without the
// symbology prefix "]C1" and with the group separator (ASCII 29) after variable-length fields,
// or the human-readable form with the identifiers in parentheses. Every check digit and date is
// verified; the first fault found is named in Portuguese and nothing of the scan is used.
// The visible mark a scan field shows for a separator typed as a key reads as the separator
// itself, and so does Unicode's picture of the separator.
class Gs1Code
{
public:
    static constexpr char16_t separator = 0x1D;
    // "¦", BROKEN BAR: what ui::ScanField shows; every font has it, where "␝" (U+241D, SYMBOL
    // FOR GROUP SEPARATOR) is missing from the fonts the windows use and would show as a blank.
    static constexpr char16_t separatorMark = 0x00A6;
    static constexpr char16_t separatorSymbol = 0x241D;

    struct Element
    {
        QString ai;    // "01", "3103", "7030"
        QString value; // the field's characters as scanned
    };

    // The scan, parsed. `today` anchors two-digit years (the GS1 rule: within 49 years back and
    // 50 ahead) and is only read for dates.
    static Gs1Code parse(const QString& scan, const QDate& today = QDate::currentDate());
    // Whether a scan is meant as GS1 rather than as the plant's own label number: the prefix,
    // a parenthesised identifier or a group separator; or, for a scanner that sends neither the
    // prefix nor a separator, a raw scan that starts with an SSCC (00) or a GTIN (01) and parses
    // whole. Only those two keys count: their length is fixed and a check digit guards them,
    // while a variable field (a lot, a serial) would take any plant number that begins with its
    // identifier's digits.
    static bool looksLikeGs1(const QString& scan, const QDate& today = QDate::currentDate());

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    const QList<Element>& elements() const { return elements_; }
    // The value of an identifier, when the scan carries it.
    std::optional<QString> value(const QString& ai) const;

    std::optional<QString> sscc() const { return value(QStringLiteral("00")); }
    std::optional<QString> gtin() const { return value(QStringLiteral("01")); }
    std::optional<QString> lot() const { return value(QStringLiteral("10")); }
    std::optional<QString> serial() const { return value(QStringLiteral("21")); }
    std::optional<QDate> date(const QString& ai) const; // 11, 13, 15, 17
    std::optional<double> netWeightKg() const;         // 3100 to 3105

    // GS1 mod-10 check of a full key (GTIN, SSCC): the last digit against the others.
    static bool checkDigitOk(const QString& digits);
    // YYMMDD with its century by the GS1 rule; day 00 is the last day of the month.
    static std::optional<QDate> gs1Date(const QString& yymmdd, const QDate& today);

private:
    QList<Element> elements_;
    QString error_;
    QDate today_;
};
