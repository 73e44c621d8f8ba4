#pragma once

#include <QString>

// The numeric edit's text rules without the widget: what a typed text is worth, and the two
// notations a value is shown in.
class NumberText
{
public:
    // Digits and the first decimal separator count; everything else is ignored. A leading minus
    // makes the value negative.
    static long double parse(const QString& text, QChar decimalSeparator);
    // Fixed notation with `decimals` places ("1234,50"); never "-0".
    static QString fixed(long double value, int decimals, QChar decimalSeparator);
    // Fixed notation with the integer part in groups of three ("1.234,50").
    static QString grouped(long double value, int decimals, QChar decimalSeparator, QChar groupSeparator);
};
