#include "Gs1Uri.h"

#include <QUrl>
#include <QUuid>

namespace gs1uri {

namespace {

// The namespace of the plant's name-based UUIDs; fixed, so the same thing always gets the same id.
const QUuid kNamespace(QStringLiteral("{3d0f6a52-8c1e-5b7a-9e44-1f2b6c7d8e90}"));

// Characters a serial or lot (GS1 character set 82) may carry; those outside the URI's unreserved
// set are percent-encoded.
bool encodable(QChar c)
{
    static const QString punctuation = QStringLiteral("!\"%&'()*+,-./:;<=>?_");
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || punctuation.contains(c);
}

// Empty when the text cannot be a GS1 serial or lot (1 to 20 characters of set 82).
QString pathValue(const QString& text)
{
    if (text.isEmpty() || text.size() > 20)
        return {};
    for (QChar c : text)
        if (!encodable(c))
            return {};
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("-._")));
}

} // namespace

bool validKey(const QString& digits, int length)
{
    if (digits.size() != length)
        return false;
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        if (!digits[i].isDigit() || digits[i].unicode() > 127)
            return false;
        if (i < length - 1)
            sum += (digits[i].unicode() - '0') * ((length - 1 - i) % 2 == 1 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 == digits[length - 1].unicode() - '0';
}

QString fallback(const QString& kind, const QString& key)
{
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(kNamespace, kind + u':' + key).toString(QUuid::WithoutBraces);
}

namespace {

// A GTIN-8, -12 or -13 is the GTIN-14 with leading zeros, as Digital Links write it.
QString gtin14(const QString& gtin)
{
    const QString g = gtin.trimmed();
    return g.size() == 8 || g.size() == 12 || g.size() == 13 ? g.rightJustified(14, u'0') : g;
}

} // namespace

QString box(const QString& gtin, const QString& serial, qint64 codigoEmpresa)
{
    const QString g = gtin14(gtin), s = pathValue(serial.trimmed());
    if (validKey(g, 14) && !s.isEmpty())
        return QStringLiteral("https://id.gs1.org/01/%1/21/%2").arg(g, s);
    return fallback(QStringLiteral("caixa"), QStringLiteral("%1/%2").arg(codigoEmpresa).arg(serial.trimmed()));
}

QString pallet(const QString& sscc, qint64 idPallet)
{
    const QString s = sscc.trimmed();
    if (validKey(s, 18))
        return QStringLiteral("https://id.gs1.org/00/") + s;
    return fallback(QStringLiteral("pallet"), QString::number(idPallet));
}

QString lotClass(const QString& gtin, const QString& lot, qint64 codigoProduto)
{
    const QString g = gtin14(gtin), l = pathValue(lot);
    if (validKey(g, 14) && !l.isEmpty())
        return QStringLiteral("https://id.gs1.org/01/%1/10/%2").arg(g, l);
    return fallback(QStringLiteral("lote"), QStringLiteral("%1/%2").arg(codigoProduto).arg(lot));
}

QString location(const QString& gln, qint64 codigoEmpresa, qint64 almoxarifado)
{
    const QString g = gln.trimmed();
    if (validKey(g, 13))
        return QStringLiteral("https://id.gs1.org/414/%1/254/%2").arg(g).arg(almoxarifado);
    return fallback(QStringLiteral("local"), QStringLiteral("%1/%2").arg(codigoEmpresa).arg(almoxarifado));
}

QString party(const QString& gln, const QString& kind, qint64 key)
{
    const QString g = gln.trimmed();
    return validKey(g, 13) ? QStringLiteral("https://id.gs1.org/417/") + g : fallback(kind, QString::number(key));
}

QString place(const QString& gln, const QString& kind, qint64 key)
{
    const QString g = gln.trimmed();
    return validKey(g, 13) ? QStringLiteral("https://id.gs1.org/414/") + g : fallback(kind, QString::number(key));
}

QString transaction(const QString& gln, qint64 codigoEmpresa, const QString& id)
{
    const QString g = gln.trimmed();
    if (validKey(g, 13) && !pathValue(id).isEmpty())
        return QStringLiteral("urn:epcglobal:cbv:bt:%1:%2").arg(g, pathValue(id));
    return fallback(QStringLiteral("documento"), QStringLiteral("%1/%2").arg(codigoEmpresa).arg(id));
}

} // namespace gs1uri
