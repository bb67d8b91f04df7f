#pragma once

// Work spread over worker threads while the calling thread stays free to
// show progress and to stop it, and never waits for a worker that does not
// return.

#include <atomic>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// The items of one piece of work, shared by the worker threads and the
// thread that started them. That thread stops waiting for a worker that
// does not return after a stop (a read of a drive that stopped answering):
// the job then lives on, owned by the workers still running it, so it must
// own everything they touch.
class WorkerJob
{
public:
    virtual ~WorkerJob() = default;
    // Runs item index on the worker numbered worker (0 to WorkerThreadCount()
    // - 1): items of one number never run at the same time, so state kept
    // per number needs no lock.
    virtual void Work(int index, int worker) = 0;

    // Set when the work is to stop: no further item is handed out, and an
    // item that reads it may end early.
    std::atomic<bool> Stop{false};
};

enum class WorkOutcome {
    Completed, // every item ran
    Stopped,   // stopped; every worker has returned
    Abandoned, // stopped; a worker still runs an item and owns its share of the job
};

// Runs job.Work(index, worker) for every index in [0, count), handed out in
// index order, on up to WorkerThreadCount() threads. Meanwhile the calling
// thread calls poll() at once, then about every 30 ms, and once more when
// the workers are done; when poll() returns false, the job's Stop is set
// and the workers are waited for, poll() still called, for at most
// kAbandonWorkersAfterMs on the platform clock; workers still running then
// are left to finish on their own (Abandoned).
WorkOutcome RunOnWorkers(const std::shared_ptr<WorkerJob>& job, int count, const std::function<bool()>& poll);

inline constexpr int kAbandonWorkersAfterMs = 300;

// The number of worker threads RunOnWorkers uses: the processor's threads,
// at most 8.
int WorkerThreadCount();

// Frees what it is given on a thread of its own (here, when no thread can be
// started): a list of a million rows takes the window's thread longer to free
// than the window may pause. What it frees must share nothing with other code
// but through atomic reference counts (Qt's implicitly shared values).
template <typename T>
void DisposeOffThread(T&& doomed)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand over the value itself (std::move)");
    try {
        std::thread([gone = std::forward<T>(doomed)]() mutable { T freed = std::move(gone); }).detach();
    } catch (const std::system_error&) {
        // No thread: freed here, when the argument's owner lets it go.
    }
}

// How many items a list holds before it is freed off the window's thread.
inline constexpr size_t kDisposeOffThreadAt = 16384;
