#pragma once

// Work spread over worker threads while the calling thread stays free to
// show progress and to stop it.

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// Runs work(index) for every index in [0, count), handed out in index order,
// on up to WorkerThreadCount() threads. Meanwhile the calling thread calls
// poll() at once, then about every 30 ms, and once more when the work is
// done; when poll() returns false, stop is set: no further index is handed
// out, and work that reads stop may end early. Returns false when poll()
// returned false at any call.
bool RunOnWorkers(int count, const std::function<void(int index)>& work, const std::function<bool()>& poll,
                  std::atomic<bool>& stop);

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
