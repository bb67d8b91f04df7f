/*
 * Keeps the window thread's events moving during long work. processMessages pumps once.
 * PumpThrottle limits pumping to once per interval. pumpingWait wraps a throttle in a wait
 * callback. runPumping runs the work on a worker thread while the calling thread pumps. Hold
 * leaves keys and clicks queued.
 */
#include "platform/Events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace platform {

namespace {

QEventLoop::ProcessEventsFlags flagsFor(PumpInput input)
{
    // Hold lets paints and timers through but leaves user input in the queue.
    return input == PumpInput::Hold ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

} // namespace

void processMessages(PumpInput input)
{
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(flagsFor(input));
    }
}

PumpThrottle::PumpThrottle(int intervalMs, PumpInput input) : m_throttle(intervalMs), m_input(input)
{
    m_throttle.due();
}

bool PumpThrottle::pump()
{
    if (!m_throttle.due()) {
        return false;
    }
    processMessages(m_input);
    return true;
}

std::function<bool()> pumpingWait(int intervalMs)
{
    // Off the window thread, or with no application, the returned wait never pumps and always goes
    // on.
    const bool windowThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!windowThread) {
        return [] { return true; };
    }
    // Shared so that every copy of the returned function uses the same throttle and its timing.
    auto throttle = std::make_shared<PumpThrottle>(intervalMs);
    return [throttle] {
        throttle->pump();
        return true;
    };
}

void runPumping(const std::function<void()>& work, PumpInput input)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work();
        return;
    }
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    // The packaged task stores what the work throws in the future.
    std::thread worker(std::move(task));
    // The events already waiting are let through at once, however short the work.
    QCoreApplication::processEvents(flagsFor(input));
    // The future is checked every 10 ms, with the events pumped between checks.
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QCoreApplication::processEvents(flagsFor(input));
    }
    // Joined before get() so the thread has ended before an exception leaves this function.
    worker.join();
    done.get(); // rethrows what the work threw
}

} // namespace platform
