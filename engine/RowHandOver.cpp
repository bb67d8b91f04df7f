/*
 * Runs a row maker on a worker thread and feeds its rows to a list on the calling thread. The
 * maker writes into a QueueOutlet, which packs rows into batches of one part each and pushes them
 * onto a Channel. The caller waits on that channel, calls start for every part up to the batch's
 * part, appends the rows and calls waiting after each batch. Both threads hold the Channel through
 * a shared_ptr, so the worker may keep pushing after the caller has returned; the caller's ended
 * flag makes the outlet refuse further rows.
 */
#include "engine/RowHandOver.h"

#include "engine/TFileInfo.h"
#include "engine/WorkerThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// With 10000 rows of one part, add flushes at 4096 and again at 8192, and makeRows's final flush
// sends the last 1808.
constexpr size_t kBatchRows = 4096; // rows of one hand-over
// This bounds how long the caller goes without calling waiting while no batch has come in.
constexpr int kWaitMs = 15;         // the calling thread's longest wait between two steps

using Rows = std::vector<std::unique_ptr<TFileInfoItem>>;

// Because a batch holds the rows of only one part, the caller can run start for every part up to
// that part before it appends anything.
struct Batch
{
    int part = 0;
    Rows rows;
};

// Shared by the two threads: the worker may outlive the hand-over.
struct Channel
{
    // Guards batches, done and failure; ended is atomic and is read without it.
    std::mutex mutex;
    // Notified for each pushed batch and once more when the maker has finished.
    std::condition_variable ready;
    std::deque<Batch> batches;
    // Set only by makeRows, after its final flush and under the mutex: when done is true and
    // batches is empty, every row has been handed over.
    bool done = false;
    // The maker's exception, stored together with done.
    std::exception_ptr failure;
    // Set only by the caller, after its loop; the outlet reads it once for each row.
    std::atomic<bool> ended{false};
};

// The worker's outlet: rows gathered into batches, each batch of one part.
class QueueOutlet final : public RowOutlet
{
public:
    explicit QueueOutlet(Channel& channel) : m_channel(channel) {}

    // A change of part first flushes the rows gathered so far. For the parts 0, 0, 1, the third
    // add sends the two rows of part 0 and starts a new batch for part 1. Once the hand-over has
    // ended the row is refused and is freed when add returns.
    bool add(int part, std::unique_ptr<TFileInfoItem> row) override
    {
        if (ended()) {
            return false;
        }
        if (part != m_part && !m_rows.empty()) {
            flush();
        }
        m_part = part;
        m_rows.push_back(std::move(row));
        if (m_rows.size() >= kBatchRows) {
            flush();
        }
        return true;
    }

    bool ended() const override { return m_channel.ended.load(std::memory_order_relaxed); }

    // The rows are moved out before the lock is taken, so the lock covers only the push and the
    // notify.
    void flush()
    {
        if (m_rows.empty()) {
            return;
        }
        Batch batch{m_part, std::move(m_rows)};
        // A moved-from vector is only valid but unspecified; this makes it empty for the next
        // rows.
        m_rows = Rows();
        std::lock_guard lock(m_channel.mutex);
        m_channel.batches.push_back(std::move(batch));
        m_channel.ready.notify_one();
    }

private:
    Channel& m_channel;
    int m_part = 0;
    Rows m_rows;
};

// Runs on the worker, or on the caller when no thread could be started. done is set even when make
// throws, so the caller's wait always ends. Rows gathered but not yet flushed at the throw are
// never sent.
void makeRows(Channel& channel, const std::function<void(RowOutlet&)>& make)
{
    QueueOutlet outlet(channel);
    std::exception_ptr failure;
    try {
        make(outlet);
        outlet.flush();
    } catch (...) {
        failure = std::current_exception();
    }
    // failure and done are published under one lock, so a caller that sees done also sees the
    // failure.
    std::lock_guard lock(channel.mutex);
    channel.failure = failure;
    channel.done = true;
    channel.ready.notify_one();
}

} // namespace

// With parts zero or less the function returns at once and make never runs.
bool HandOverRows(TFileInfo& list, int parts, std::function<void(RowOutlet& outlet)> make,
                  const RowHandOverSteps& steps)
{
    if (parts <= 0) {
        return true;
    }
    // A step left unset counts as going on.
    const auto start = [&](int part) { return !steps.start || steps.start(part); };
    const auto waiting = [&](int part) { return !steps.waiting || steps.waiting(part); };

    // Shared so that a detached worker keeps the channel alive after this function has returned.
    const auto channel = std::make_shared<Channel>();
    try {
        // The thread owns the maker and the channel: what the maker holds is
        // freed there too.
        std::thread([channel, make] { makeRows(*channel, make); }).detach();
    } catch (const std::system_error&) {
        // std::thread throws system_error when it cannot start a thread. make then runs to its end
        // here, and the loop below only drains the queue.
        makeRows(*channel, make); // no thread: made here, then handed over all the same
    }
    // Drops this thread's copy of the maker, so what it captures is freed only through the
    // worker's copy.
    make = nullptr;

    int part = 0;
    bool goOn = start(part);
    while (goOn) {
        Batch batch;
        {
            std::unique_lock lock(channel->mutex);
            // The predicate makes a false result mean a timeout with nothing ready. waiting then
            // runs outside the lock and the wait starts again.
            if (!channel->ready.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                         [&] { return !channel->batches.empty() || channel->done; })) {
                lock.unlock();
                goOn = waiting(part);
                continue;
            }
            // The predicate held, yet the queue is empty: done is set and the queue is drained.
            if (channel->batches.empty()) {
                break; // every row is in
            }
            batch = std::move(channel->batches.front());
            channel->batches.pop_front();
        }
        // From part 0 with batch.part 3 this calls start(1), start(2) and start(3), so parts
        // without rows still get their start. If any of them returns false, the batch is not
        // appended.
        while (goOn && part < batch.part) {
            goOn = start(++part);
        }
        if (!goOn) {
            if (batch.rows.size() >= kDisposeOffThreadAt) {
                DisposeOffThread(std::move(batch.rows));
            }
            break;
        }
        for (std::unique_ptr<TFileInfoItem>& row : batch.rows) {
            TFileInfoItem* added = list.AppendRow(std::move(row));
            if (steps.added) {
                steps.added(*added);
            }
        }
        goOn = waiting(part);
    }
    // With parts 4 and the last row in part 1, this calls start(2) and start(3).
    while (goOn && part + 1 < parts) {
        goOn = start(++part);
    }

    channel->ended = true;
    // Rows made but not appended, after an end: freed off this thread.
    std::deque<Batch> left;
    std::exception_ptr failure;
    {
        std::lock_guard lock(channel->mutex);
        // Batches pushed after this swap stay in the channel. They are freed with it by whichever
        // thread drops the last reference.
        left.swap(channel->batches);
        failure = channel->failure;
    }
    size_t leftRows = 0;
    for (const Batch& batch : left) {
        leftRows += batch.rows.size();
    }
    if (leftRows >= kDisposeOffThreadAt) {
        DisposeOffThread(std::move(left));
    }
    // failure holds only what the maker had stored by now. A maker still running after an early
    // end has stored nothing, so a later exception of it is not thrown here.
    if (failure) {
        std::rethrow_exception(failure);
    }
    return goOn;
}
