#include "WorkerThreads.h"

#include <utility>

namespace ui {

struct WorkerThreads::Worker
{
    std::condition_variable wake;
    std::function<void()> job;      // guarded by WorkerThreads::mutex_
    std::function<void()> finished; // guarded by WorkerThreads::mutex_
    bool quit = false;          // guarded by WorkerThreads::mutex_
    std::thread thread;
};

WorkerThreads& WorkerThreads::instance()
{
    static WorkerThreads threads;
    return threads;
}

WorkerThreads::~WorkerThreads()
{
    {
        std::lock_guard lock(mutex_);
        for (const auto& w : workers_) {
            w->quit = true;
            w->wake.notify_one();
        }
    }
    for (const auto& w : workers_)
        w->thread.join();
}

void WorkerThreads::start(std::function<void()> job, std::function<void()> finished)
{
    std::lock_guard lock(mutex_);
    if (idle_.empty()) {
        workers_.push_back(std::make_unique<Worker>());
        Worker* w = workers_.back().get();
        w->job = std::move(job);
        w->finished = std::move(finished);
        w->thread = std::thread([this, w] { serve(*w); });
        return;
    }
    Worker* w = idle_.back();
    idle_.pop_back();
    w->job = std::move(job);
    w->finished = std::move(finished);
    w->wake.notify_one();
}

void WorkerThreads::serve(Worker& worker)
{
    for (;;) {
        std::function<void()> job, finished;
        {
            std::unique_lock lock(mutex_);
            worker.wake.wait(lock, [&worker] { return worker.quit || worker.job; });
            if (!worker.job)
                return;
            job = std::exchange(worker.job, nullptr);
            finished = std::exchange(worker.finished, nullptr);
        }
        job();
        job = nullptr;
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(&worker);
        }
        // Another job may be handed to this thread meanwhile; it waits in `worker.job`.
        finished();
    }
}

} // namespace ui
