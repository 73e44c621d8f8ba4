#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {

// Threads kept between pieces of long work (LongWork). A thread that already exists and sleeps
// starts on a job at once; a new one first waits its turn behind whatever else the machine runs,
// which on a busy machine costs milliseconds of every search.
class WorkerThreads
{
public:
    static WorkerThreads& instance();
    ~WorkerThreads();

    // Runs `job` on an idle thread, or on a new one when every thread is busy (work started from a
    // step of other work); then `finished`, once the thread is idle again, so that work started
    // right after finds it.
    void start(std::function<void()> job, std::function<void()> finished);

private:
    WorkerThreads() = default;
    struct Worker;
    void serve(Worker& worker);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_; // guarded by mutex_
    std::vector<Worker*> idle_;                    // guarded by mutex_
};

} // namespace ui
