#include "EpcisEvent.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace epcis {

namespace {

const QString kCbv = QStringLiteral("https://ref.gs1.org/cbv/");

// A bare CBV term becomes its web URI; a value that already is a URI is kept.
QString term(const QString& prefix, const QString& value)
{
    return value.contains(u':') ? value.trimmed() : kCbv + prefix + value.trimmed();
}

double rounded(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

QString utcMillis(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Strings are ordered by their UTF-8 bytes, as the hash asks.
QStringList sortedUtf8(QStringList list)
{
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return list;
}

QString epcs(const QString& name, const QStringList& list)
{
    if (list.isEmpty())
        return {};
    QStringList items;
    for (const QString& epc : list)
        items << QStringLiteral("epc=") + epc.trimmed();
    return name + sortedUtf8(items).join(QString());
}

QString quantities(const QString& name, const QVector<Quantity>& list)
{
    if (list.isEmpty())
        return {};
    QStringList items;
    for (const Quantity& q : list)
        items << QStringLiteral("quantityElementepcClass=%1quantity=%2uom=%3")
                     .arg(q.epcClass.trimmed(), quantityText(q.quantity), q.uom);
    return name + sortedUtf8(items).join(QString());
}

// The type follows the id inside each element; the elements are then sorted.
QString typed(const QString& listName, const QString& itemName, const QString& typePrefix, const QVector<Typed>& list)
{
    if (list.isEmpty())
        return {};
    QStringList items;
    for (const Typed& t : list) {
        QString item = itemName + u'=' + t.id.trimmed();
        if (!t.type.isEmpty())
            item += QStringLiteral("type=") + term(typePrefix, t.type);
        items << item;
    }
    return listName + sortedUtf8(items).join(QString());
}

QString field(const QString& name, const QString& value)
{
    return value.isEmpty() ? QString() : name + u'=' + value.trimmed();
}

QJsonArray array(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QJsonArray typedArray(const QString& itemName, const QVector<Typed>& list)
{
    QJsonArray out;
    for (const Typed& t : list) {
        QJsonObject o;
        if (!t.type.isEmpty())
            o.insert(QStringLiteral("type"), t.type);
        o.insert(itemName, t.id);
        out.append(o);
    }
    return out;
}

} // namespace

QString quantityText(double value)
{
    QString text = QString::number(rounded(value), 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString timeZoneOffset(const QDateTime& time)
{
    const int seconds = time.offsetFromUtc();
    const int minutes = std::abs(seconds) / 60;
    return QString(seconds < 0 ? u'-' : u'+') + QStringLiteral("%1:%2")
                                                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString preHash(const Event& e)
{
    QString s = QStringLiteral("eventType=") + e.type;
    s += QStringLiteral("eventTime=") + utcMillis(e.eventTime);
    s += QStringLiteral("eventTimeZoneOffset=") + timeZoneOffset(e.eventTime);
    s += epcs(QStringLiteral("epcList"), e.epcList);
    s += field(QStringLiteral("parentID"), e.parentID);
    s += epcs(QStringLiteral("inputEPCList"), e.inputEPCList);
    s += epcs(QStringLiteral("childEPCs"), e.childEPCs);
    s += quantities(QStringLiteral("inputQuantityList"), e.inputQuantityList);
    s += epcs(QStringLiteral("outputEPCList"), e.outputEPCList);
    s += field(QStringLiteral("action"), e.action);
    if (!e.bizStep.isEmpty())
        s += QStringLiteral("bizStep=") + term(QStringLiteral("BizStep-"), e.bizStep);
    if (!e.disposition.isEmpty())
        s += QStringLiteral("disposition=") + term(QStringLiteral("Disp-"), e.disposition);
    if (!e.persistentSet.isEmpty() || !e.persistentUnset.isEmpty()) {
        s += QStringLiteral("persistentDisposition");
        for (const auto& [key, list] : {std::pair{QStringLiteral("set="), e.persistentSet},
                                        std::pair{QStringLiteral("unset="), e.persistentUnset}}) {
            QStringList items;
            for (const QString& d : list)
                items << key + term(QStringLiteral("Disp-"), d);
            s += sortedUtf8(items).join(QString());
        }
    }
    if (!e.readPoint.isEmpty())
        s += QStringLiteral("readPointid=") + e.readPoint.trimmed();
    if (!e.bizLocation.isEmpty())
        s += QStringLiteral("bizLocationid=") + e.bizLocation.trimmed();
    s += typed(QStringLiteral("bizTransactionList"), QStringLiteral("bizTransaction"), QStringLiteral("BTT-"),
               e.bizTransactionList);
    s += typed(QStringLiteral("sourceList"), QStringLiteral("source"), QStringLiteral("SDT-"), e.sourceList);
    s += typed(QStringLiteral("destinationList"), QStringLiteral("destination"), QStringLiteral("SDT-"),
               e.destinationList);
    return s;
}

QString localTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + timeZoneOffset(time);
}

QString eventId(const Event& event)
{
    const QByteArray digest = QCryptographicHash::hash(preHash(event).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("ni:///sha-256;%1?ver=CBV2.0").arg(QString::fromLatin1(digest.toHex()));
}

QJsonObject toJson(const Event& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), e.type);
    o.insert(QStringLiteral("eventID"), eventId(e));
    o.insert(QStringLiteral("eventTime"), localTime(e.eventTime));
    o.insert(QStringLiteral("eventTimeZoneOffset"), timeZoneOffset(e.eventTime));
    if (!e.epcList.isEmpty())
        o.insert(QStringLiteral("epcList"), array(e.epcList));
    if (!e.parentID.isEmpty())
        o.insert(QStringLiteral("parentID"), e.parentID);
    if (!e.childEPCs.isEmpty())
        o.insert(QStringLiteral("childEPCs"), array(e.childEPCs));
    if (!e.inputEPCList.isEmpty())
        o.insert(QStringLiteral("inputEPCList"), array(e.inputEPCList));
    if (!e.inputQuantityList.isEmpty()) {
        QJsonArray list;
        for (const Quantity& q : e.inputQuantityList)
            list.append(QJsonObject{{QStringLiteral("epcClass"), q.epcClass},
                                    {QStringLiteral("quantity"), rounded(q.quantity)},
                                    {QStringLiteral("uom"), q.uom}});
        o.insert(QStringLiteral("inputQuantityList"), list);
    }
    if (!e.outputEPCList.isEmpty())
        o.insert(QStringLiteral("outputEPCList"), array(e.outputEPCList));
    if (!e.action.isEmpty())
        o.insert(QStringLiteral("action"), e.action);
    if (!e.bizStep.isEmpty())
        o.insert(QStringLiteral("bizStep"), e.bizStep);
    if (!e.disposition.isEmpty())
        o.insert(QStringLiteral("disposition"), e.disposition);
    if (!e.persistentSet.isEmpty() || !e.persistentUnset.isEmpty()) {
        QJsonObject p;
        if (!e.persistentSet.isEmpty())
            p.insert(QStringLiteral("set"), array(e.persistentSet));
        if (!e.persistentUnset.isEmpty())
            p.insert(QStringLiteral("unset"), array(e.persistentUnset));
        o.insert(QStringLiteral("persistentDisposition"), p);
    }
    if (!e.readPoint.isEmpty())
        o.insert(QStringLiteral("readPoint"), QJsonObject{{QStringLiteral("id"), e.readPoint}});
    if (!e.bizLocation.isEmpty())
        o.insert(QStringLiteral("bizLocation"), QJsonObject{{QStringLiteral("id"), e.bizLocation}});
    if (!e.bizTransactionList.isEmpty())
        o.insert(QStringLiteral("bizTransactionList"),
                 typedArray(QStringLiteral("bizTransaction"), e.bizTransactionList));
    if (!e.sourceList.isEmpty())
        o.insert(QStringLiteral("sourceList"), typedArray(QStringLiteral("source"), e.sourceList));
    if (!e.destinationList.isEmpty())
        o.insert(QStringLiteral("destinationList"), typedArray(QStringLiteral("destination"), e.destinationList));
    return o;
}

} // namespace epcis
