/*
 * Mounts a tmpfs of a given size over a folder, so tests can fill it or make it read-only. The
 * constructor records a skip reason when the process is not root or the mount fails, and only a
 * successful mount is undone by the destructor.
 */
#include "tests/support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

SmallFileSystem::SmallFileSystem(const QString& hostFolder, qint64 sizeBytes) : m_folder(hostFolder)
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small file system needs root");
        return;
    }
    QDir().mkpath(hostFolder);
    // For example, a size of 65536 produces the options "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(hostFolder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_skipReason =
            QStringLiteral("tmpfs could not be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

// MNT_DETACH detaches the mount even while files in it are still open.
SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
}

bool SmallFileSystem::fill(const QString& fileName) const
{
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const QByteArray block(4096, 'f');
    bool full = false;
    // Writes 4096-byte blocks until a write fails; a short final write fills the remainder, and
    // the next write fails. The result is true only when that failure is ENOSPC; any other error
    // returns false.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
        if (n < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

bool SmallFileSystem::remountReadOnly() const
{
    // Returns false without calling mount when the constructor never mounted the file system.
    return m_mounted &&
           ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace testsupport
