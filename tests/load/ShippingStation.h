#pragma once

#include "LoadPlant.h"

#include <QRandomGenerator>
#include <QString>

#include <functional>

// The plant's shipping and deboning desk beside the quality workstations: plain SQL on the plant's
// tables, as the plant's other programs write them, on random boxes of the pool the quality
// workstations block and release. The database must refuse exactly the boxes that are blocked.
class ShippingStation
{
public:
    enum Act { Ship, Allocate, Weigh, ActCount };

    struct Tally
    {
        qint64 shipped = 0, allocated = 0, weighed = 0;
        qint64 refused = 0;    // blocked boxes kept in: what the gate is for
        qint64 violations = 0; // a free box refused, a blocked box let out, or a refusal worded wrongly
        qint64 errors = 0;     // anything else the server answered
        // The server broke a lock cycle of the workstations' (or a serialization conflict) on the desk's
        // side: nothing was written and the desk goes on to the next box, as one at a desk would.
        qint64 conflicts = 0;
        qint64 attempts() const { return shipped + allocated + weighed + refused + violations + errors + conflicts; }
    };

    ShippingStation(LoadPlant& plant, int poolLabels, quint64 seed);

    // One attempt on one box; what went wrong is reported and leaves nothing behind.
    void step(const std::function<void(const QString&)>& report);
    const Tally& tally() const { return tally_; }

    // The refusal the database words for a box: its number, and the record of its latest history row.
    static QString refusal(const QString& box, const QString& record);

private:
    struct Box
    {
        bool blocked = false, shipped = false;
        QVariant orderItem;
        QString number;
    };
    Box lockBox(qint64 id);
    QString expectedRecord(qint64 id);
    void attempt(Act act, qint64 id, const std::function<void(const QString&)>& report);

    LoadPlant& plant_;
    QRandomGenerator rng_;
    Tally tally_;
    QVector<qint64> pool_;
    QVector<qint64> blocked_; // the pool's blocked boxes when last looked, half the desk's picks
    int sinceLooked_ = 0;
    QVector<qint64> orderItems_;
    qint64 productionOrder_ = 0;
    qint64 nextWeighing_ = 0;
};
