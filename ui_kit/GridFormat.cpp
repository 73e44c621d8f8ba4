#include "GridFormat.h"

#include <Connection.h>

#include <QDateTime>

#include <cmath>

namespace ui {

NumberFormat::NumberFormat(const QString& pattern)
{
    if (pattern.isEmpty())
        return;
    empty_ = false;
    qsizetype start = 0;
    while (start < pattern.size() && !QStringLiteral("#0,.").contains(pattern[start]))
        ++start;
    prefix_ = pattern.left(start);
    const QString number = pattern.mid(start);
    const qsizetype point = number.indexOf(u'.');
    grouped_ = number.left(point < 0 ? number.size() : point).contains(u',');
    if (point >= 0) {
        for (qsizetype i = point + 1; i < number.size() && (number[i] == u'0' || number[i] == u'#'); ++i)
            ++decimals_;
    }
}

QString NumberFormat::toString(double value) const
{
    QLocale locale;
    if (empty_) {
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale.toString(value, 'f', QLocale::FloatingPointShortest);
    }
    if (!grouped_)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals_);
    // A value that rounds to zero shows without a sign ("-0,000" reads as a fault).
    if (value < 0 && text.startsWith(locale.negativeSign()) && std::abs(value) < 0.5 * std::pow(10.0, -decimals_))
        text.remove(0, locale.negativeSign().size());
    return prefix_ + text;
}

QString NumberFormat::toString(qint64 value) const
{
    if (empty_)
        return QString::number(value);
    return toString(double(value));
}

QString NumberFormat::spreadsheetPattern() const
{
    if (empty_)
        return {};
    QString pattern = grouped_ ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals_ > 0)
        pattern += u'.' + QString(decimals_, u'0');
    return pattern;
}

bool hasTimeOfDay(qint64 wallMsecs)
{
    constexpr qint64 day = 86400000;
    return ((wallMsecs % day) + day) % day != 0;
}

QString wallDateText(qint64 wallMsecs)
{
    const QDateTime dt = engine::wallDateTime(wallMsecs);
    return dt.toString(hasTimeOfDay(wallMsecs) ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

} // namespace ui
