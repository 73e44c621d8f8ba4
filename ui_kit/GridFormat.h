#pragma once

#include <QLocale>
#include <QString>

namespace ui {

// A display format of numbers in the pattern language of the grids: ",0.000" and
// "##,###,##0.000" group thousands and show three decimals, "0" shows none. Separators
// come from QLocale() (pt_BR: decimal comma, thousands point). Text before the pattern
// shows as it stands: "Total:,0" gives "Total:1.234".
class NumberFormat
{
public:
    NumberFormat() = default;
    explicit NumberFormat(const QString& pattern);

    bool isEmpty() const { return empty_; }
    int decimals() const { return decimals_; }
    bool grouped() const { return grouped_; }
    // Without a pattern, integers show as they are and reals with the digits they need.
    QString toString(double value) const;
    QString toString(qint64 value) const;
    // The same format in spreadsheet notation ("#,##0.000"); empty without a pattern.
    QString spreadsheetPattern() const;

private:
    bool empty_ = true;
    bool grouped_ = false;
    int decimals_ = 0;
    QString prefix_;
};

// Dates show as dd/MM/yyyy; a time of day other than midnight follows as HH:mm:ss.
QString wallDateText(qint64 wallMsecs);
bool hasTimeOfDay(qint64 wallMsecs);

} // namespace ui
