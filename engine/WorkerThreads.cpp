#include "engine/WorkerThreads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

int WorkerThreadCount()
{
    const unsigned threads = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(threads, 1u, 8u));
}

bool RunOnWorkers(int count, const std::function<void(int index)>& work, const std::function<bool()>& poll,
                  std::atomic<bool>& stop)
{
    bool completed = true;
    const auto polled = [&] {
        if (poll && !poll()) {
            completed = false;
            stop = true;
        }
    };
    polled();
    if (count <= 0) {
        return completed;
    }
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = std::min(count, WorkerThreadCount());
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(running));
    for (int t = 0, n = running; t < n; ++t) {
        threads.emplace_back([&] {
            for (int index = next++; index < count && !stop; index = next++) {
                work(index);
            }
            const std::lock_guard lock(mutex);
            --running;
            finished.notify_one();
        });
    }
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(30), [&] { return running == 0; })) {
                break;
            }
        }
        polled();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    polled();
    return completed;
}
