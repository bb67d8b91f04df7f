#include "platform/SaveLock.h"

#include "platform/UniqueFd.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

namespace platform {

namespace {

constexpr int kDefaultWaitMs = 2000;
std::atomic<int> g_waitMs{kDefaultWaitMs};

} // namespace

int saveLockWaitMs()
{
    return g_waitMs.load();
}

void setSaveLockWaitMs(int ms)
{
    g_waitMs.store(ms < 0 ? kDefaultWaitMs : ms);
}

SaveLock::SaveLock(const QString& hostPath)
{
    if (hostPath.isEmpty()) {
        return;
    }
    const QByteArray folderPath = splitHostPath(QFile::encodeName(hostPath)).first;
    // Each lock opens the folder anew: a lock belongs to its open file
    // description, so two threads of one process exclude each other too.
    UniqueFd folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(saveLockWaitMs());
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
            m_fd = folder.release();
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_timedOut = true;
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

SaveLock::~SaveLock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // releases the lock
    }
}

} // namespace platform
