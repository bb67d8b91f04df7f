#include "engine/WorkerThreads.h"

#include "platform/Clock.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the workers of one run share with the thread that started them; each
// holds it until it has returned.
struct WorkerControl
{
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<int> next{0};
    int count = 0;
    int running = 0;
};

} // namespace

int WorkerThreadCount()
{
    const unsigned threads = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(threads, 1u, 8u));
}

WorkOutcome RunOnWorkers(const std::shared_ptr<WorkerJob>& job, int count, const std::function<bool()>& poll)
{
    bool stopped = false;
    std::int64_t stoppedAtMs = 0;
    const auto polled = [&] {
        if (poll && !poll() && !stopped) {
            stopped = true;
            stoppedAtMs = platform::nowMs();
            job->Stop = true;
        }
    };
    polled();
    if (stopped || count <= 0) {
        return stopped ? WorkOutcome::Stopped : WorkOutcome::Completed;
    }

    auto control = std::make_shared<WorkerControl>();
    control->count = count;
    int started = 0;
    {
        const std::lock_guard lock(control->mutex);
        for (int worker = 0, n = std::min(count, WorkerThreadCount()); worker < n; ++worker) {
            ++control->running;
            try {
                // Detached: nothing ever joins a worker. It gives up its share
                // of the job before it says it is done, so a job whose workers
                // all returned belongs to the caller alone again.
                std::thread([control, shared = job, worker]() mutable {
                    platform::lowerCurrentThreadPriority(); // the window keeps its turn
                    for (int index = control->next++; index < control->count && !shared->Stop;
                         index = control->next++) {
                        shared->Work(index, worker);
                    }
                    shared.reset();
                    const std::lock_guard done(control->mutex);
                    if (--control->running == 0) {
                        control->finished.notify_all();
                    }
                }).detach();
                ++started;
            } catch (const std::system_error&) {
                --control->running;
                break;
            }
        }
    }
    if (started == 0) {
        // No thread could be started: the work runs here.
        for (int index = 0; index < count && !job->Stop; ++index) {
            job->Work(index, 0);
        }
        polled();
        return stopped ? WorkOutcome::Stopped : WorkOutcome::Completed;
    }
    for (;;) {
        {
            std::unique_lock lock(control->mutex);
            if (control->finished.wait_for(lock, std::chrono::milliseconds(30),
                                           [&] { return control->running == 0; })) {
                break;
            }
        }
        polled();
        if (stopped && platform::nowMs() - stoppedAtMs >= kAbandonWorkersAfterMs) {
            return WorkOutcome::Abandoned;
        }
    }
    polled();
    return stopped ? WorkOutcome::Stopped : WorkOutcome::Completed;
}
