// Work spread over worker threads: every index once, polls on the calling
// thread at the start and the end, and a stop from a poll.

#include "engine/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(WorkerThreads, EveryIndexRunsOnceAwayFromTheCallingThread)
{
    for (const int count : {0, 1, 7, 1000}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::atomic<int> onCaller{0};
        const std::thread::id caller = std::this_thread::get_id();
        int polls = 0;
        std::atomic<bool> stop{false};
        const bool completed = RunOnWorkers(
            count,
            [&](int index) {
                ++runs[static_cast<size_t>(index)];
                onCaller += std::this_thread::get_id() == caller ? 1 : 0;
            },
            [&] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                ++polls;
                return true;
            },
            stop);
        EXPECT_TRUE(completed);
        EXPECT_FALSE(stop);
        EXPECT_GE(polls, count > 0 ? 2 : 1);
        EXPECT_EQ(onCaller, 0);
        for (const std::atomic<int>& n : runs) {
            EXPECT_EQ(n, 1);
        }
    }
}

TEST(WorkerThreads, AStopFromAPollHandsOutNoFurtherIndex)
{
    // The first poll comes before any work: stopped there, nothing runs.
    std::atomic<int> started{0};
    std::atomic<bool> stop{false};
    EXPECT_FALSE(RunOnWorkers(
        1000, [&](int) { ++started; }, [] { return false; }, stop));
    EXPECT_TRUE(stop);
    EXPECT_EQ(started, 0);

    // Stopped while the work runs: the indices handed out before the stop
    // are done, no more follow.
    stop = false;
    started = 0;
    int polls = 0;
    EXPECT_FALSE(RunOnWorkers(
        1000,
        [&](int) {
            ++started;
            while (!stop) {
                std::this_thread::yield();
            }
        },
        [&] { return ++polls < 2; }, stop));
    EXPECT_LE(started, WorkerThreadCount());
}
