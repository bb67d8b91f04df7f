#pragma once

// Work spread over worker threads while the calling thread stays free to
// show progress and to stop it.

#include <atomic>
#include <functional>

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
