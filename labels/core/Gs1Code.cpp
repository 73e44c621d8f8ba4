/*
 * Parses GS1-128 scans, raw or parenthesised, into identifier and value pairs checked against a
 * fixed table. parse normalises the scan, strips the prefix and any leading separators, then walks
 * the fields by the table's fixed or variable lengths. Each field passes through checkField for
 * length, characters, check digit, date and country rules. The first failure stops the walk, and a
 * failed result keeps only the message. date and gs1Date share one century rule, anchored to the
 * day given to parse.
 */
#include "Gs1Code.h"

namespace {

constexpr QChar groupSeparator(Gs1Code::separator);

// The scan as the parser reads it: trimmed, every mark of a separator a separator. The GS1
// character set is ASCII, so neither mark can be a character of a field.
QString normalized(const QString& scan)
{
    QString text = scan.trimmed();
    text.replace(QChar(Gs1Code::separatorMark), groupSeparator);
    text.replace(QChar(Gs1Code::separatorSymbol), groupSeparator);
    return text;
}

// The identifiers a meat plant's boxes and pallets carry. Fixed fields have min == max.
struct AiRule
{
    const char* ai;
    int min;
    int max;
    bool numeric;
    const char* what;
};

// For the weight keys 3100 to 3105, the last digit is the number of decimals, which netWeightKg
// reads.
const AiRule rules[] = {
    {"00", 18, 18, true, "SSCC"},
    {"01", 14, 14, true, "GTIN"},
    {"10", 1, 20, false, "lote"},
    {"11", 6, 6, true, "data de produção"},
    {"13", 6, 6, true, "data de embalagem"},
    {"15", 6, 6, true, "data de consumo preferencial"},
    {"17", 6, 6, true, "data de validade"},
    {"21", 1, 20, false, "número de série"},
    {"3100", 6, 6, true, "peso líquido (kg)"},
    {"3101", 6, 6, true, "peso líquido (kg)"},
    {"3102", 6, 6, true, "peso líquido (kg)"},
    {"3103", 6, 6, true, "peso líquido (kg)"},
    {"3104", 6, 6, true, "peso líquido (kg)"},
    {"3105", 6, 6, true, "peso líquido (kg)"},
    {"7002", 1, 30, false, "classificação de carcaça"},
    {"7030", 4, 30, false, "processador com país"},
    {"7031", 4, 30, false, "processador com país"},
    {"7032", 4, 30, false, "processador com país"},
    {"7033", 4, 30, false, "processador com país"},
    {"7034", 4, 30, false, "processador com país"},
    {"7035", 4, 30, false, "processador com país"},
    {"7036", 4, 30, false, "processador com país"},
    {"7037", 4, 30, false, "processador com país"},
    {"7038", 4, 30, false, "processador com país"},
    {"7039", 4, 30, false, "processador com país"},
};

const AiRule* ruleFor(const QString& ai)
{
    for (const AiRule& r : rules)
        if (ai == QLatin1String(r.ai))
            return &r;
    return nullptr;
}

// The identifier at the start of a raw field: two or four digits, as the table has them.
const AiRule* ruleAt(const QString& text, qsizetype at)
{
    // Two digits are tried first. A four-digit key is still found because none of the listed
    // two-digit keys is 31 or 70, so 3103 is never split as 31 plus 03.
    for (int width : {2, 4})
        if (at + width <= text.size())
            if (const AiRule* r = ruleFor(text.mid(at, width)))
                return r;
    return nullptr;
}

QString fault(const QString& text)
{
    return QStringLiteral("Código GS1-128 inválido: %1").arg(text);
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// GS1's character set 82: printable ASCII without space and a few symbols.
bool gs1Text(const QString& s)
{
    static const QString allowed = QStringLiteral("!\"%&'()*+,-./:;<=>?_");
    for (QChar c : s) {
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!alnum && !allowed.contains(c))
            return false;
    }
    return true;
}

// Checks one field against its rule; empty when it is right.
QString checkField(const AiRule& r, const QString& value, const QDate& today)
{
    const QString ai = QString::fromLatin1(r.ai);
    const QString what = QString::fromUtf8(r.what);
    if (value.size() < r.min || value.size() > r.max) {
        if (r.min == r.max)
            return fault(QStringLiteral("o AI (%1) %2 deve ter %3 dígitos.").arg(ai, what).arg(r.max));
        return fault(QStringLiteral("o AI (%1) %2 deve ter de %3 a %4 caracteres.").arg(ai, what).arg(r.min).arg(r.max));
    }
    if (r.numeric && !allDigits(value))
        return fault(QStringLiteral("o AI (%1) %2 aceita apenas dígitos.").arg(ai, what));
    if (!r.numeric && !gs1Text(value))
        return fault(QStringLiteral("o AI (%1) %2 contém caracteres não permitidos.").arg(ai, what));
    // Only SSCC and GTIN carry a check digit. The date check covers the two-digit six-digit keys
    // 11, 13, 15 and 17, and not the weights, whose identifiers have four characters.
    if ((ai == QLatin1String("00") || ai == QLatin1String("01")) && !Gs1Code::checkDigitOk(value))
        return fault(QStringLiteral("dígito verificador do %1 (%2) incorreto.").arg(what, ai));
    if (r.min == 6 && r.max == 6 && ai.size() == 2 && !Gs1Code::gs1Date(value, today))
        return fault(QStringLiteral("data impossível no AI (%1) %2: %3.").arg(ai, what, value));
    // Keys 7030 to 7039 must begin with a three-digit country code, which is why their minimum
    // length is 4.
    if (ai.startsWith(QLatin1String("703")) && !allDigits(value.left(3)))
        return fault(QStringLiteral("o AI (%1) %2 deve começar pelo código numérico do país.").arg(ai, what));
    return {};
}

} // namespace

bool Gs1Code::looksLikeGs1(const QString& scan, const QDate& today)
{
    const QString s = normalized(scan);
    // The marked forms return true without parsing, so a marked but faulty scan still counts as
    // GS1.
    if (s.startsWith(QLatin1String("]C1")) || s.startsWith(u'(') || s.contains(groupSeparator))
        return true;
    return (s.startsWith(QLatin1String("00")) || s.startsWith(QLatin1String("01"))) && parse(s, today).ok();
}

bool Gs1Code::checkDigitOk(const QString& digits)
{
    if (digits.size() < 2 || !allDigits(digits))
        return false;
    // Example: for 123457 the digits 5, 4, 3, 2, 1 take weights 3, 1, 3, 1, 3, summing 33; (10 -
    // 3) % 10 is 7, the last digit, so the check passes.
    int sum = 0;
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
    for (qsizetype i = digits.size() - 2, w = 3; i >= 0; --i, w = 4 - w)
        sum += (digits[i].unicode() - u'0') * int(w);
    return (10 - sum % 10) % 10 == digits.back().unicode() - u'0';
}

std::optional<QDate> Gs1Code::gs1Date(const QString& yymmdd, const QDate& today)
{
    if (yymmdd.size() != 6 || !allDigits(yymmdd))
        return std::nullopt;
    const int yy = yymmdd.left(2).toInt(), mm = yymmdd.mid(2, 2).toInt(), dd = yymmdd.mid(4, 2).toInt();
    // With today's year ending in 24, yy 80 lies 56 ahead and drops a century, while yy 74 lies 50
    // ahead and stays. With a year ending in 80, yy 30 lies 50 behind and moves to the next
    // century.
    const int current = today.year() % 100, century = today.year() - current;
    int year = century + yy;
    if (yy - current >= 51)
        year -= 100;
    else if (yy - current <= -50)
        year += 100;
    if (mm < 1 || mm > 12)
        return std::nullopt;
    const QDate first(year, mm, 1);
    // Day 00 gives the month's last day, so 00 in a leap February gives the 29th. An impossible
    // day, such as 31 in April, fails QDate's validity check instead.
    if (dd == 0)
        return QDate(year, mm, first.daysInMonth());
    const QDate d(year, mm, dd);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

Gs1Code Gs1Code::parse(const QString& scan, const QDate& today)
{
    Gs1Code out;
    out.today_ = today;
    QString text = normalized(scan);
    if (text.startsWith(QLatin1String("]C1")))
        text = text.mid(3);
    // A scanner that sends the leading FNC1 as a separator too.
    while (text.startsWith(groupSeparator))
        text.remove(0, 1);
    if (text.isEmpty()) {
        out.error_ = fault(QStringLiteral("código vazio."));
        return out;
    }
    auto add = [&](const AiRule* r, const QString& ai, const QString& value) {
        if (!r) {
            out.error_ = fault(QStringLiteral("AI (%1) desconhecido.").arg(ai));
            return false;
        }
        out.error_ = checkField(*r, value, today);
        // A repeated key with the same value is accepted and stored again, and value() returns the
        // first copy. A repeat with a different value is a fault.
        if (out.ok() && out.value(ai) && *out.value(ai) != value)
            out.error_ = fault(QStringLiteral("o AI (%1) aparece duas vezes com valores diferentes.").arg(ai));
        if (out.ok())
            out.elements_ << Element{ai, value};
        return out.ok();
    };

    if (text.startsWith(u'(')) {
        // Human-readable: (AI)value(AI)value...
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype close = text.indexOf(u')', at);
            // A missing closing parenthesis stops the walk with a fault.
            if (text[at] != u'(' || close < 0) {
                out.error_ = fault(QStringLiteral("parênteses do AI fora do lugar."));
                break;
            }
            const QString ai = text.mid(at + 1, close - at - 1);
            const qsizetype next = text.indexOf(u'(', close);
            QString value = text.mid(close + 1, (next < 0 ? text.size() : next) - close - 1);
            // The parentheses end each field already; a separator before them is no character.
            while (value.endsWith(groupSeparator))
                value.chop(1);
            if (!add(ruleFor(ai), ai, value))
                break;
            at = next < 0 ? text.size() : next;
        }
    } else {
        qsizetype at = 0;
        while (at < text.size()) {
            const AiRule* r = ruleAt(text, at);
            if (!r) {
                // An unknown key is reported by its first two characters.
                out.error_ = fault(QStringLiteral("AI (%1) desconhecido.").arg(text.mid(at, 2)));
                break;
            }
            const QString ai = QString::fromLatin1(r->ai);
            at += ai.size();
            qsizetype end;
            // A fixed field takes exactly its length, so no separator is needed after it. It is
            // cut short at the end of the text, so a truncated field fails the length check. A
            // variable field runs to the next separator or to the end.
            if (r->min == r->max) {
                end = std::min(text.size(), at + r->max);
            } else {
                end = text.indexOf(groupSeparator, at);
                if (end < 0)
                    end = text.size();
            }
            if (!add(r, ai, text.mid(at, end - at)))
                break;
            at = end;
            // Runs of separators are skipped, so a doubled separator adds no empty field.
            while (at < text.size() && text[at] == groupSeparator)
                ++at;
        }
    }
    // A fault discards even the fields that passed, so elements exist only for a wholly valid
    // scan.
    if (!out.ok())
        out.elements_.clear();
    return out;
}

std::optional<QString> Gs1Code::value(const QString& ai) const
{
    for (const Element& e : elements_)
        if (e.ai == ai)
            return e.value;
    return std::nullopt;
}

std::optional<QDate> Gs1Code::date(const QString& ai) const
{
    const std::optional<QString> v = value(ai);
    if (!v)
        return std::nullopt;
    // Any key's value is read as YYMMDD here, anchored to the day parse was given.
    return gs1Date(*v, today_);
}

std::optional<double> Gs1Code::netWeightKg() const
{
    for (const Element& e : elements_) {
        if (e.ai.startsWith(QLatin1String("310"))) {
            // The last digit is the decimal count: 3102 with 001250 gives 1250 divided by 100,
            // which is 12.5 kg. Only the first weight element is read.
            const int decimals = e.ai.back().unicode() - u'0';
            double v = e.value.toLongLong();
            for (int i = 0; i < decimals; ++i)
                v /= 10;
            return v;
        }
    }
    return std::nullopt;
}
