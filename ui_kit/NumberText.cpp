#include "NumberText.h"

#include <cstdio>
#include <cstdlib>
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
    long double v = strtold(acc.toLatin1().constData(), nullptr);
    if (acc != QLatin1String("0") && !text.isEmpty() && text.at(0) == u'-')
        v = -v;
    return v;
}

QString NumberText::fixed(long double v, int decimals, QChar sep)
{
    // A large value runs to thousands of digits in fixed notation: size the buffer to the text.
    const int size = snprintf(nullptr, 0, "%.*Lf", decimals, v);
    std::vector<char> buf(size_t(size > 0 ? size : 0) + 1);
    snprintf(buf.data(), buf.size(), "%.*Lf", decimals, v);
    QString s = QString::fromLatin1(buf.data());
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
