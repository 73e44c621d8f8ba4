#include "EpcisEvent.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Strings are ordered by their UTF-8 bytes, as the hash asks: each encoded once, then sorted.
QStringList sortedUtf8(const QStringList& list)
{
    std::vector<QByteArray> keys;
    keys.reserve(list.size());
    for (const QString& s : list)
        keys.push_back(s.toUtf8());
    std::sort(keys.begin(), keys.end());
    QStringList out;
    out.reserve(list.size());
    for (const QByteArray& k : keys)
        out << QString::fromUtf8(k);
    return out;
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

// JSON text by hand: the document holds tens of thousands of events, and a QJsonObject per event
// costs more than the rest of the export.
void text(QByteArray& out, const QString& value)
{
    out += '"';
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out +=
                    QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void key(QByteArray& out, const char* name)
{
    out += out.endsWith('{') ? "\"" : ",\"";
    out += name;
    out += "\":";
}

void member(QByteArray& out, const char* name, const QString& value)
{
    if (value.isEmpty())
        return;
    key(out, name);
    text(out, value);
}

void list(QByteArray& out, const char* name, const QStringList& values)
{
    if (values.isEmpty())
        return;
    key(out, name);
    out += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        text(out, values[i]);
    }
    out += ']';
}

void place(QByteArray& out, const char* name, const QString& id)
{
    if (id.isEmpty())
        return;
    key(out, name);
    out += "{\"id\":";
    text(out, id);
    out += '}';
}

void typedList(QByteArray& out, const char* name, const char* itemName, const QVector<Typed>& values)
{
    if (values.isEmpty())
        return;
    key(out, name);
    out += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        out += i > 0 ? ",{" : "{";
        member(out, "type", values[i].type);
        member(out, itemName, values[i].id);
        out += '}';
    }
    out += ']';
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

void appendJson(QByteArray& out, const Event& e, const QString& eventId)
{
    out += '{';
    member(out, "type", e.type);
    member(out, "eventID", eventId);
    member(out, "eventTime", localTime(e.eventTime));
    member(out, "eventTimeZoneOffset", timeZoneOffset(e.eventTime));
    list(out, "epcList", e.epcList);
    member(out, "parentID", e.parentID);
    list(out, "childEPCs", e.childEPCs);
    list(out, "inputEPCList", e.inputEPCList);
    if (!e.inputQuantityList.isEmpty()) {
        key(out, "inputQuantityList");
        out += '[';
        for (qsizetype i = 0; i < e.inputQuantityList.size(); ++i) {
            const Quantity& q = e.inputQuantityList[i];
            out += i > 0 ? ",{" : "{";
            member(out, "epcClass", q.epcClass);
            key(out, "quantity");
            out += quantityText(q.quantity).toLatin1();
            member(out, "uom", q.uom);
            out += '}';
        }
        out += ']';
    }
    list(out, "outputEPCList", e.outputEPCList);
    member(out, "action", e.action);
    member(out, "bizStep", e.bizStep);
    member(out, "disposition", e.disposition);
    if (!e.persistentSet.isEmpty() || !e.persistentUnset.isEmpty()) {
        key(out, "persistentDisposition");
        out += '{';
        list(out, "set", e.persistentSet);
        list(out, "unset", e.persistentUnset);
        out += '}';
    }
    place(out, "readPoint", e.readPoint);
    place(out, "bizLocation", e.bizLocation);
    typedList(out, "bizTransactionList", "bizTransaction", e.bizTransactionList);
    typedList(out, "sourceList", "source", e.sourceList);
    typedList(out, "destinationList", "destination", e.destinationList);
    out += '}';
}

} // namespace epcis
