#include "platform/TimedCall.h"

#include "platform/Clock.h"

#include <QHash>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Call
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

struct HungKey
{
    std::shared_ptr<Call> call; // the call that missed its time-out
    std::int64_t untilMs;       // refused at least until then (platform::nowMs())
};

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

bool runWithTimeout(const QString& key, int timeoutMs, std::function<void()> work)
{
    if (timeoutMs <= 0) {
        work();
        return true;
    }
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (isHungLocked(r, key) || (r.simulated && r.simulated(key))) {
            return false;
        }
    }
    auto call = std::make_shared<Call>();
    try {
        std::thread([call, work = std::move(work)] {
            work();
            std::lock_guard lock(call->mutex);
            call->finished = true;
            call->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false; // no thread could be started: treat the drive as not ready
    }
    {
        std::unique_lock lock(call->mutex);
        if (call->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->finished; })) {
            return true;
        }
    }
    std::lock_guard lock(r.mutex);
    r.hung.insert(key, HungKey{call, nowMs() + HungHoldMs});
    return false;
}

} // namespace platform
