// What an open folder tells of the locks its files are held by.

#include "platform/EntryAttributes.h"
#include "platform/FolderTree.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool OpenFolder::fileLocked(const QString& name) const
{
    const QByteArray host = hostNameOf(name);
    if (!isOpen() || host.isEmpty()) {
        return false;
    }
    // Never through a link, never blocking on a FIFO planted by that name.
    const int fd = ::openat(m_fd, host.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st
    {};
    bool locked = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // An open file description lock is tested against every lock of
        // every process, this one's record locks included; closing its
        // descriptor releases nothing this process holds.
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (::fcntl(fd, F_OFD_GETLK, &lock) == 0) {
            locked = lock.l_type != F_UNLCK;
        } else if (errno == EINVAL) {
            // A kernel without them: a record lock of another process shows.
            lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        }
    }
    ::close(fd);
    return locked;
}

QByteArray OpenFolder::linkTarget(const QString& name) const
{
    const QByteArray host = hostNameOf(name);
    if (!isOpen() || host.isEmpty()) {
        return {};
    }
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(m_fd, host.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length <= 0) {
        return {};
    }
    target.truncate(length);
    return target;
}

} // namespace platform
