/*
 * Runs work that may block on a drive on a detached thread while the caller waits with a limit,
 * and remembers which keys hung. The caller and the worker share a Call through a shared_ptr, so
 * the worker can go on after the caller has returned. A process-wide registry maps each key whose
 * call missed its limit to that call; mayCall consults it before any thread is started, and
 * isHungLocked removes an entry lazily once its call has finished and its hold has passed.
 * runWatched measures the limit from the last tick, while runWithTimeout measures it from the
 * start.
 */
#include "platform/TimedCall.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/Events.h"
#include "platform/FolderTree.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Held by both threads: finished and done are guarded by mutex; ticks and abandoned are read
// without it.
struct Call
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<quint64> ticks{0};      // of a watched work
    std::atomic<bool> abandoned{false}; // likewise
};

class CallWatch final : public WorkWatch
{
public:
    explicit CallWatch(Call& call) : m_call(call) {}
    void tick() override { m_call.ticks.fetch_add(1, std::memory_order_relaxed); }
    bool abandoned() const override { return m_call.abandoned.load(std::memory_order_relaxed); }

private:
    Call& m_call;
};

// Keeping the call lets a key stay refused for as long as its work still runs, past untilMs.
struct HungKey
{
    std::shared_ptr<Call> call; // the call that missed its time-out
    std::int64_t untilMs;       // refused at least until then (platform::nowMs())
};

// Reached only through registry(), and every use of it holds mutex, the seam included.
struct Registry
{
    std::mutex mutex;
    QHash<QString, HungKey> hung;
    std::function<bool(const QString&)> simulated; // test seam
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool finished(Call& call)
{
    std::lock_guard lock(call.mutex);
    return call.finished;
}

// Caller holds the registry's mutex.
bool isHungLocked(Registry& r, const QString& key)
{
    const auto it = r.hung.find(key);
    if (it == r.hung.end()) {
        return false;
    }
    // Example: a call that missed its limit at 1000 ms gets untilMs 6000; if it finishes at 3000,
    // the key is still refused until 6000 and only then erased.
    if (!finished(*it->call) || nowMs() < it->untilMs) {
        return true;
    }
    r.hung.erase(it);
    return false;
}

} // namespace

bool isHung(const QString& key)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return isHungLocked(r, key);
}

void simulateHangingKeys(std::function<bool(const QString& key)> hangs)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.simulated = std::move(hangs);
}

namespace {

// False when calls with the key are refused: an earlier one hung, or the test seam says so.
bool mayCall(const QString& key)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return !isHungLocked(r, key) && !(r.simulated && r.simulated(key));
}

void markHung(const QString& key, const std::shared_ptr<Call>& call)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // insert replaces an existing entry for the key, so the hold restarts from now.
    r.hung.insert(key, HungKey{call, nowMs() + HungHoldMs});
}

// Runs work on a thread of its own that marks the call finished; false when
// no thread could be started.
bool startCall(const std::shared_ptr<Call>& call, std::function<void(WorkWatch& watch)> work)
{
    try {
        // The lambda copies the shared_ptr, which keeps the Call alive until the thread ends, even
        // after the waiter is gone.
        std::thread([call, work = std::move(work)] {
            CallWatch watch(*call);
            work(watch);
            std::lock_guard lock(call->mutex);
            call->finished = true;
            call->done.notify_all();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

bool runWatched(const QString& key, int timeoutMs, std::function<void(WorkWatch& watch)> work,
                const std::function<bool()>& waiting)
{
    auto call = std::make_shared<Call>();
    // No registry check here: a call without a limit is never refused.
    if (timeoutMs <= 0) {
        CallWatch watch(*call);
        work(watch);
        return true;
    }
    // No thread could be started: the drive is taken as not ready.
    if (!mayCall(key) || !startCall(call, std::move(work))) {
        return false;
    }
    quint64 seenTicks = 0;
    std::int64_t seenMs = nowMs();
    std::unique_lock lock(call->mutex);
    while (!call->finished) {
        call->done.wait_for(lock, std::chrono::milliseconds(20));
        if (call->finished) {
            break;
        }
        // The lock is released around waiting(), which may pump events for a while, so the worker
        // can still set finished.
        lock.unlock();
        const bool goOn = !waiting || waiting();
        const quint64 ticks = call->ticks.load(std::memory_order_relaxed);
        const std::int64_t now = nowMs();
        lock.lock();
        if (call->finished) {
            break;
        }
        // A stop from waiting() abandons the work but does not mark the key hung.
        if (!goOn) {
            call->abandoned = true;
            return false;
        }
        // Example: with a limit of 3000 ms, a tick seen at 2900 ms moves seenMs to 2900, so the
        // work is given up only at 5900 ms if no further tick arrives.
        if (ticks != seenTicks) {
            seenTicks = ticks;
            seenMs = now;
        } else if (now - seenMs >= timeoutMs) {
            call->abandoned = true;
            // isHungLocked takes the registry mutex before a call's mutex, so the call mutex is
            // released before markHung takes the registry mutex.
            lock.unlock();
            markHung(key, call);
            return false;
        }
    }
    return true;
}

bool runOnDrive(const QString& windowsFolder, std::function<void(WorkWatch& watch)> work)
{
    return runWatched(hangKeyOfFolder(windowsFolder), driveQueryTimeoutMs(), std::move(work), pumpingWait());
}

bool runWithTimeout(const QString& key, int timeoutMs, std::function<void()> work)
{
    if (timeoutMs <= 0) {
        work();
        return true;
    }
    auto call = std::make_shared<Call>();
    // No thread could be started: the drive is taken as not ready.
    if (!mayCall(key) || !startCall(call, [work = std::move(work)](WorkWatch&) { work(); })) {
        return false;
    }
    {
        std::unique_lock lock(call->mutex);
        // The predicate covers spurious wakeups. The limit counts from the start, and the worker
        // is never told to stop.
        if (call->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->finished; })) {
            return true;
        }
    }
    // The call mutex was released at the end of the block above, which keeps the same lock order.
    markHung(key, call);
    return false;
}

} // namespace platform
