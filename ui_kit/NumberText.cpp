#include "NumberText.h"

#include <charconv>
#include <vector>

long double NumberText::parse(const QString& text, QChar sep)
{
    QString acc = QStringLiteral("0");
    bool hasSep = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            acc += c;
        } else if (c == sep && !hasSep) {
            acc += u'.';
            hasSep = true;
        }
    }
    // Not strtold: the C library reads the user's locale, and a decimal comma would stop it at the point.
    const QByteArray digits = acc.toLatin1();
    long double v = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), v, std::chars_format::fixed);
    if (acc != QLatin1String("0") && !text.isEmpty() && text.at(0) == u'-')
        v = -v;
    return v;
}

QString NumberText::fixed(long double v, int decimals, QChar sep)
{
    // Not snprintf, which writes the user's locale's decimal mark. A large value runs to thousands of
    // digits in fixed notation: the buffer grows until the text fits.
    std::vector<char> buf(64);
    std::to_chars_result written;
    while ((written = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals)).ec ==
           std::errc::value_too_large)
        buf.resize(buf.size() * 4);
    QString s = QString::fromLatin1(buf.data(), written.ptr - buf.data());
    if (s.startsWith(u'-') && parse(s, u'.') == 0)
        s.remove(0, 1); // no "-0"
    return s.replace(u'.', sep);
}

QString NumberText::grouped(long double v, int decimals, QChar sep, QChar groupSep)
{
    const QString text = fixed(v, decimals, sep);
    const bool negative = text.startsWith(u'-');
    const QString digits = negative ? text.mid(1) : text;
    const qsizetype point = digits.indexOf(sep);
    QString intPart = point < 0 ? digits : digits.left(point);
    const QString rest = point < 0 ? QString() : digits.mid(point);
    for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
        intPart.insert(i, groupSep);
    return (negative ? QStringLiteral("-") : QString()) + intPart + rest;
}
