// The threads of long work are kept: work after work runs on the same thread, and work started while
// another runs gets a thread of its own, so neither waits for the other.
#include <WorkerThreads.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace ui;

namespace {

// Runs a job and waits until its thread has told that it is idle again.
class Ending
{
public:
    void start(std::function<void()> job)
    {
        WorkerThreads::instance().start(std::move(job), [this] {
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        });
    }
    // False when the job has not ended within a minute.
    bool wait()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

TEST(WorkerThreadsTest, workAfterWorkRunsOnTheKeptThreadAndWorkDuringWorkOnAnother)
{
    std::thread::id first, second, inner;
    {
        Ending a;
        a.start([&] { first = std::this_thread::get_id(); });
        ASSERT_TRUE(a.wait());
    }
    {
        Ending b;
        b.start([&] { second = std::this_thread::get_id(); });
        ASSERT_TRUE(b.wait());
    }
    EXPECT_NE(first, std::thread::id());
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(second, first);

    // The outer job waits for the inner one: on one thread for both, this would never end.
    Ending outer;
    outer.start([&] {
        Ending in;
        in.start([&] { inner = std::this_thread::get_id(); });
        ASSERT_TRUE(in.wait());
    });
    ASSERT_TRUE(outer.wait());
    EXPECT_NE(inner, std::thread::id());
    EXPECT_NE(inner, first);
}

} // namespace
