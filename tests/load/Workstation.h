#pragma once

#include "LoadPlant.h"


#include <QRandomGenerator>
#include <QString>

#include <array>
#include <functional>

// What one workstation does, as fast as it can: the writes a quality clerk confirms in the
// dialogs, on random selections of one plant, through the classes the dialogs themselves call.
class Workstation
{
public:
    enum Act { Block, Unblock, ReleaseRecords, ReleaseRecord, ReleaseReturn, ActCount };
    static const char* actName(Act act);

    struct Options
    {
        int index = 0;        // this workstation's number, 0-based
        int of = 1;           // workstations in the run
        bool independent = false; // each works on its own labels and records only
        int poolLabels = 4000;    // the labels all selections are drawn from
        quint64 seed = 1;
    };

    struct Tally
    {
        std::array<qint64, ActCount> done{};
        qint64 labelsChanged = 0;
        qint64 deadlocks = 0; // refused by the server to break a lock cycle
        qint64 otherErrors = 0;
        qint64 operations() const;
    };

    Workstation(LoadPlant& plant, const Options& options);

    // Runs one random act; a database error is counted, reported and leaves nothing behind.
    void step(const std::function<void(const QString&)>& reportError);
    const Tally& tally() const { return tally_; }

private:
    qint64 act(Act kind);
    QString slice(const QString& column) const;
    QString ownRecords() const;
    QString tag() const;
    QVector<qint64> sample(int count);
    QVector<qint64> openRecords(int count);

    LoadPlant& plant_;
    Options options_;
    QRandomGenerator rng_;
    Tally tally_;
    QVector<qint64> pool_; // this workstation's share of the pool
};
