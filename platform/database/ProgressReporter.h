#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace plantdb {

// How far a long job has come, written to a stream of its own (qc-plant's stderr). On a terminal
// one line is redrawn in place: bar, percent, phase, count and elapsed time. Anywhere else (a
// pipe, a file, a CI log) plain lines a log can keep: one as each phase begins and one per tenth
// of a counted phase, with no carriage returns or escape codes.
//
// The percent weighs each phase by its expected share of the time. Feeding it is cheap: the bar is
// redrawn at most ten times a second, however often advance() is called, and once a second while
// a single long statement keeps it from being fed, so the clock never seems to stop.
class ProgressReporter
{
public:
    enum class Style { Bar, Lines };

    struct Phase
    {
        QString name;
        int weight = 1; // share of the whole job; 0 for a phase that does not run
        QString unit;   // what a count counts when the name does not say ("tables")
    };

    ProgressReporter(Style style, std::FILE* out);
    // Ends a line left open by a job that stopped half way, so an error message starts on its own.
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    // Bar on a terminal, Lines anywhere else.
    static Style styleFor(std::FILE* out);

    // The phases to come, in order; the elapsed time counts from here.
    void start(QList<Phase> phases);
    // phase: its index in start()'s list. total > 0: the phase counts to it through advance().
    void begin(int phase, qint64 total = 0);
    void advance(qint64 done);
    // Draws 100% and ends the line.
    void finish();

private:
    int percent() const;
    QByteArray text() const;
    void draw();
    void keepTime();
    void stopClock();

    const Style style_;
    std::FILE* const out_;
    QList<Phase> phases_;
    QElapsedTimer clock_;
    int weights_ = 0;
    int phase_ = -1;
    int weightBefore_ = 0; // of the phases before the current one
    qint64 done_ = 0, total_ = 0;
    int tenth_ = 0;       // Lines: the last tenth of the phase written
    qint64 lastDraw_ = 0; // Bar: when, in milliseconds of the clock
    qsizetype drawn_ = 0; // Bar: the longest line drawn, blanked out by shorter ones
    bool finished_ = false;

    // Bar: a thread that redraws the elapsed time while the job is busy in one long step.
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread ticker_;
};

} // namespace plantdb
