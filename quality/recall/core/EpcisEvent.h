#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// One EPCIS 2.0 event as the recall's export writes it, and its event hash ID: the event's own
// content, put in one canonical order and hashed with SHA-256, so the same event always gets the
// same id and an exported trace can be checked against a later one.
namespace epcis {

struct Quantity
{
    QString epcClass;
    double quantity = 0; // kilograms, as the plant weighs
    QString uom = QStringLiteral("KGM");
};

// A business transaction, a source or a destination: its type (a bare CBV term) and its id.
struct Typed
{
    QString type;
    QString id;
};

struct Event
{
    QString type; // ObjectEvent, AggregationEvent, TransformationEvent
    QDateTime eventTime;
    QStringList epcList;
    QString parentID;
    QStringList inputEPCList;
    QStringList childEPCs;
    QVector<Quantity> inputQuantityList;
    QStringList outputEPCList;
    QString action;      // ADD, OBSERVE, DELETE; none on a TransformationEvent
    QString bizStep;     // bare CBV 2.0 term: "commissioning"
    QString disposition; // bare CBV 2.0 term: "active"
    QStringList persistentSet;
    QStringList persistentUnset;
    QString readPoint;
    QString bizLocation;
    QVector<Typed> bizTransactionList;
    QVector<Typed> sourceList;
    QVector<Typed> destinationList;
};

// "+HH:MM" / "-HH:MM" of the event's local time.
QString timeZoneOffset(const QDateTime& time);
// The time as it was on the plant's clock, with its offset: "2026-03-02T08:15:07.000-03:00".
QString localTime(const QDateTime& time);
// The canonical text the hash is taken of (CBV 2.0 event hash): fields in their fixed order,
// lists sorted, CBV terms as their web URIs, times in UTC to the millisecond.
QString preHash(const Event& event);
// "ni:///sha-256;<hex>?ver=CBV2.0".
QString eventId(const Event& event);
// The event in compact JSON-LD, with its event ID (eventId(event), passed in as it is already known).
void appendJson(QByteArray& out, const Event& event, const QString& eventId);
// A quantity without trailing zeros ("12.5", "3"), as the hash and the document both write it.
QString quantityText(double value);

} // namespace epcis
