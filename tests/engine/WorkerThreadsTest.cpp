// Work spread over worker threads: every index once, polls on the calling
// thread at the start and the end, a stop from a poll, and a worker that
// does not return left to finish on its own.

#include "engine/WorkerThreads.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

namespace {

class FunctionJob : public WorkerJob
{
public:
    explicit FunctionJob(std::function<void(FunctionJob& job, int index, int worker)> work) : m_work(std::move(work)) {}
    ~FunctionJob() override
    {
        if (Destroyed) {
            Destroyed->set_value();
        }
    }
    void Work(int index, int worker) override { m_work(*this, index, worker); }

    std::promise<void>* Destroyed = nullptr;

private:
    std::function<void(FunctionJob&, int, int)> m_work;
};

} // namespace

TEST(WorkerThreads, EveryIndexRunsOnceAwayFromTheCallingThread)
{
    for (const int count : {0, 1, 7, 1000}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::vector<std::atomic<int>> busy(static_cast<size_t>(WorkerThreadCount()));
        std::atomic<int> onCaller{0};
        std::atomic<int> sharedNumber{0};
        const std::thread::id caller = std::this_thread::get_id();
        auto job = std::make_shared<FunctionJob>([&](FunctionJob&, int index, int worker) {
            // No two threads hold one worker number at a time.
            sharedNumber += busy[static_cast<size_t>(worker)]++ != 0 ? 1 : 0;
            ++runs[static_cast<size_t>(index)];
            onCaller += std::this_thread::get_id() == caller ? 1 : 0;
            --busy[static_cast<size_t>(worker)];
        });
        int polls = 0;
        const WorkOutcome outcome = RunOnWorkers(job, count, [&] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            ++polls;
            return true;
        });
        EXPECT_EQ(outcome, WorkOutcome::Completed);
        EXPECT_FALSE(job->Stop);
        EXPECT_GE(polls, count > 0 ? 2 : 1);
        EXPECT_EQ(onCaller, 0);
        EXPECT_EQ(sharedNumber, 0);
        for (const std::atomic<int>& n : runs) {
            EXPECT_EQ(n, 1);
        }
        // Every worker has let go of the job.
        EXPECT_EQ(job.use_count(), 1);
    }
}

TEST(WorkerThreads, AStopFromAPollHandsOutNoFurtherIndex)
{
    // The first poll comes before any work: stopped there, nothing runs.
    std::atomic<int> started{0};
    auto job = std::make_shared<FunctionJob>([&](FunctionJob&, int, int) { ++started; });
    EXPECT_EQ(RunOnWorkers(job, 1000, [] { return false; }), WorkOutcome::Stopped);
    EXPECT_TRUE(job->Stop);
    EXPECT_EQ(started, 0);

    // Stopped while the work runs: the indices handed out before the stop
    // end, no more follow.
    job = std::make_shared<FunctionJob>([&](FunctionJob& self, int, int) {
        ++started;
        while (!self.Stop) {
            std::this_thread::yield();
        }
    });
    int polls = 0;
    EXPECT_EQ(RunOnWorkers(job, 1000, [&] { return ++polls < 2; }), WorkOutcome::Stopped);
    EXPECT_LE(started, WorkerThreadCount());
}

// A worker stuck in a call that never returns (a read of a drive that
// stopped answering) holds nothing up once stopped: the caller goes on after
// the grace on its clock, and the job lives until the worker is done.
TEST(WorkerThreads, AWorkerThatDoesNotReturnIsLeftToFinishOnItsOwn)
{
    platform::MockClock clock;
    const platform::ScopedClock useClock(clock);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> destroyed;
    std::future<void> gone = destroyed.get_future();
    std::atomic<int> started{0};
    auto job = std::make_shared<FunctionJob>([&, released](FunctionJob&, int index, int) {
        ++started;
        if (index == 0) {
            entered.set_value();
            released.wait();
        }
    });
    job->Destroyed = &destroyed;
    std::future<void> stuck = entered.get_future();
    bool stopped = false;
    std::int64_t stoppedAt = 0;
    int pollsAfterStop = 0;
    const WorkOutcome outcome = RunOnWorkers(job, 1, [&] {
        if (!stopped && stuck.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            stopped = true;
            stoppedAt = clock.nowMs();
            return false;
        }
        if (stopped) {
            ++pollsAfterStop;
            clock.advance(50);
        }
        return !stopped;
    });
    EXPECT_EQ(outcome, WorkOutcome::Abandoned);
    EXPECT_GE(clock.nowMs() - stoppedAt, kAbandonWorkersAfterMs);
    EXPECT_LT(clock.nowMs() - stoppedAt, 1000);
    EXPECT_GE(pollsAfterStop, kAbandonWorkersAfterMs / 50); // the window kept being served
    EXPECT_TRUE(job->Stop);

    // The caller lets go; the worker still holds the job until it returns.
    job.reset();
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    release.set_value();
    gone.wait();
    EXPECT_EQ(started, 1);
}
