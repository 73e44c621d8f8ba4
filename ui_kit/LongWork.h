#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace ui {

class WorkProgress;

// Work that may take long (a search, an export), run on a worker thread while the window stays
// alive: a busy cursor at once, after a second a progress line with the count so far and
// "Cancelar" (Esc too). Meanwhile the window repaints and its grid scrolls, but it takes no other
// input, so nothing else reaches the database or the rows the work reads or writes.
class LongWork : public QObject
{
    Q_OBJECT

public:
    // What the job sees on its thread.
    class Control
    {
    public:
        // True once the work must stop: the user cancelled, a posted step failed, or the window's
        // loop was ended under the work (the application quits).
        bool cancelled() const { return work_.stopping_.load(); }
        void setCount(qint64 count) { work_.count_.store(count); }
        // Runs `step` on the window's thread, in order with the other posts; waits while too many
        // are pending, so a fast reader cannot pile up the whole result in the queue. Once the work
        // stops, the step is dropped. A step's error stops the work and is rethrown by run().
        void post(std::function<void()> step);

    private:
        friend class LongWork;
        explicit Control(LongWork& work) : work_(work) {}
        LongWork& work_;
    };

    // `progress` shows the line; `doing` says what is done ("Lendo registros"), `counting` the count
    // with %1 for the number ("%1 linhas lidas"), `waiting` what shows before the first count (the
    // server may work a while before it sends a row).
    LongWork(WorkProgress* progress, QWidget* scrollable, const QString& doing, const QString& counting,
             const QString& waiting = {});
    ~LongWork() override;

    // Runs on the window's thread when the user cancels, e.g. to stop the statement on the server.
    void onCancel(std::function<void()> hook) { cancelHook_ = std::move(hook); }
    // Runs `job` on a worker thread (see WorkerThreads) and returns when it has ended: true when it ran
    // to its end, false when the user cancelled (whatever the job did after that) or the window's loop
    // was ended under the work. A posted step's error, else the job's own, is rethrown here. Work that
    // ends within a moment (50 ms, or the line's delay when shorter) without posting a step is waited
    // for without running the window's loop.
    bool run(const std::function<void(Control&)>& job);
    void cancel();
    bool cancelled() const { return cancelled_.load(); }
    // The count the line shows; any thread.
    void setCount(qint64 count) { count_.store(count); }

    // Milliseconds before the progress line shows (one second; tests that must see the line of a
    // quick piece of work set less).
    static int lineDelayMs() { return lineDelayMs_; }
    static void setLineDelayMs(int ms) { lineDelayMs_ = ms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the job stop: wakes a blocked post and runs the cancel hook (once).
    void stop();
    // Runs the oldest posted step on the window's thread.
    Q_INVOKABLE void runStep();
    bool allowedTarget(QObject* watched) const;
    QString lineText() const;

    WorkProgress* progress_;
    QWidget* scrollable_;
    QString doing_, counting_, waiting_;
    std::function<void()> cancelHook_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stopping_{false};
    std::exception_ptr stepFailure_; // window's thread only
    std::atomic<qint64> count_{0};
    std::mutex mutex_;
    std::condition_variable drained_;
    // Guarded by mutex_:
    int pending_ = 0;                          // posted steps not yet through
    std::deque<std::function<void()>> steps_; // posted steps not yet started
    bool jobEnded_ = false; // the job is over and its thread touches this object no more
    // The job ended or posted a step. Destroyed under mutex_ (see ~LongWork).
    std::unique_ptr<std::condition_variable> news_ = std::make_unique<std::condition_variable>();
    static inline int lineDelayMs_ = 1000;
};

} // namespace ui
