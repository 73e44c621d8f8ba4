#include "FuzzBodies.h"

#include <NumberText.h>

#include <QStringList>

#include <cmath>

namespace fuzz {

// The first byte picks the decimal places, the second which of ',' and '.' separates decimals;
// the rest is the typed text. Whatever was typed, the value shown in fixed notation reads back
// as the value rounded to the places, and the grouped notation is the fixed one with its
// integer digits in groups of three.
void numEdit(QByteArrayView input)
{
    if (input.size() < 2)
        return;
    const int decimals = std::uint8_t(input[0]);
    const bool comma = input[1] & 1;
    const QChar sep = comma ? u',' : u'.', group = comma ? u'.' : u',';
    const QString typed = QString::fromUtf8(input.sliced(2));

    const long double v = NumberText::parse(typed, sep);
    FUZZ_CHECK(!std::isnan(v));
    if (std::isinf(v))
        return; // thousands of digits: nothing a field shows
    FUZZ_CHECK(v == 0 || (v < 0) == typed.startsWith(u'-'));

    const QString fixed = NumberText::fixed(v, decimals, sep);
    const long double back = NumberText::parse(fixed, sep);
    const long double step = std::pow(10.0L, -decimals);
    FUZZ_CHECK(std::fabs(back - v) <= step / 2 * (1 + 1e-9L) + std::fabs(v) * 1e-18L);

    const QString grouped = NumberText::grouped(v, decimals, sep, group);
    FUZZ_CHECK(QString(grouped).remove(group) == fixed);
    const QString unsigned_ = grouped.startsWith(u'-') ? grouped.mid(1) : grouped;
    const QStringList groups = unsigned_.section(sep, 0, 0).split(group);
    for (qsizetype i = 0; i < groups.size(); ++i)
        FUZZ_CHECK(i == 0 ? groups[i].size() >= 1 && groups[i].size() <= 3 : groups[i].size() == 3);
}

} // namespace fuzz
