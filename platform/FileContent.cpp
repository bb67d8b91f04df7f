/*
 * Opens and reads a listed file through its folder's handle. open turns the Windows name into host
 * bytes and opens it with openat, refusing links and never blocking. It keeps the handle only for
 * a regular file that, when expected is known, has the listed device and inode. The status at open
 * becomes the stamp that unchanged() compares later. read uses pread at explicit offsets, so it
 * never moves a shared file position. A test hook may run before each open and read; it sits
 * behind an atomic flag and a shared_ptr guarded by a mutex.
 */
#include "platform/FileContent.h"

#include "platform/EntryAttributes.h"
#include "platform/HostError.h"
#include "platform/WinTypes.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using ContentHook = std::function<void(ContentPoint, const QString&)>;

// The hook is read on every open and read of every reading thread: a flag
// keeps that to one relaxed load while no test has set one.
std::atomic<bool> g_hookSet{false};

// Function-local statics are built on first use.
std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const ContentHook>& hookSlot()
{
    static std::shared_ptr<const ContentHook> hook;
    return hook;
}

void reachContentPoint(ContentPoint point, const QByteArray& hostPath)
{
    // Acquire pairs with the release store in setContentHook, so a set flag means the slot is
    // already filled.
    if (!g_hookSet.load(std::memory_order_acquire)) {
        return;
    }
    // The hook is copied under the lock and called outside it, so a hook that holds the read does
    // not block setContentHook, and replacing the hook does not destroy a call still running.
    std::shared_ptr<const ContentHook> hook;
    {
        std::lock_guard lock(hookMutex());
        hook = hookSlot();
    }
    if (hook && *hook) {
        (*hook)(point, QFile::decodeName(hostPath));
    }
}

ContentStamp stampOf(const struct stat& st)
{
    ContentStamp stamp;
    stamp.size = static_cast<qint64>(st.st_size);
    // Example: 3 s and 5 ns give 3000000005.
    stamp.lastWriteNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changeNs = static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

bool fail(quint32 code)
{
    setLastError(code);
    return false;
}

} // namespace

void setContentHook(std::function<void(ContentPoint point, const QString& hostPath)> hook)
{
    std::lock_guard lock(hookMutex());
    const bool set = static_cast<bool>(hook);
    // An empty function stores null and clears the flag, so readers go back to the single load.
    hookSlot() = set ? std::make_shared<const ContentHook>(std::move(hook)) : nullptr;
    g_hookSet.store(set, std::memory_order_release);
}

ContentFile::~ContentFile()
{
    close();
}

void ContentFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // The stamp is reset, so a closed file reads as an all-zero stamp.
    m_stamp = {};
}

bool ContentFile::open(const OpenFolder& folder, const QString& name, const FolderIdentity& expected)
{
    close();
    const QByteArray host = hostNameOf(name);
    // hostNameOf gives an empty name for text that spells no host name.
    if (!folder.isOpen() || host.isEmpty()) {
        return fail(ErrorFileNotFound);
    }
    if (g_hookSet.load(std::memory_order_relaxed)) {
        // The host path is built only while a hook is set.
        m_hostPath = folder.m_hostPath.endsWith('/') ? folder.m_hostPath + host : folder.m_hostPath + '/' + host;
        reachContentPoint(ContentPoint::BeforeOpen, m_hostPath);
    }
    // O_NONBLOCK: opening a FIFO without a writer, or a device, never waits.
    // O_NOFOLLOW: a link in the file's place is refused, never followed.
    const int fd = ::openat(folder.m_fd, host.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail(errorFromErrno(errno, ErrorFileNotFound));
    }
    struct stat st
    {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // An unknown expected identity accepts any file.
    const bool listed = !expected.known() || (static_cast<quint64>(st.st_dev) == expected.device &&
                                              static_cast<quint64>(st.st_ino) == expected.inode);
    // A regular file reads as it would without O_NONBLOCK; a file system
    // that passes the flag on (FUSE) might otherwise answer "try again".
    const int flags = regular && listed ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return fail(ErrorFileNotFound);
    }
    m_fd = fd;
    m_stamp = stampOf(st);
    setLastError(ErrorSuccess);
    return true;
}

qint64 ContentFile::read(void* buffer, qint64 size, qint64 offset)
{
    if (m_fd < 0 || size < 0 || offset < 0) {
        return -1;
    }
    if (g_hookSet.load(std::memory_order_relaxed)) {
        reachContentPoint(ContentPoint::BeforeRead, m_hostPath);
    }
    char* out = static_cast<char*>(buffer);
    qint64 done = 0;
    // pread may return fewer bytes than asked, so it loops; an interrupted call is retried, and
    // any other error fails the whole read.
    while (done < size) {
        const ssize_t n =
            ::pread(m_fd, out + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break; // the end of the file
        }
        done += n;
    }
    return done;
}

void ContentFile::adviseSequential()
{
    if (m_fd >= 0) {
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

bool ContentFile::unchanged() const
{
    struct stat st
    {};
    // False when nothing is open or fstat fails, as well as when size or a time differs.
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && stampOf(st) == m_stamp;
}

} // namespace platform
