#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

std::atomic<qint64> g_writeBudget{-1};

// The bytes the test seam still lets through, at most `wanted`.
qint64 takeBudget(qint64 wanted)
{
    qint64 budget = g_writeBudget.load();
    while (budget >= 0) {
        const qint64 granted = std::min(budget, wanted);
        if (g_writeBudget.compare_exchange_weak(budget, budget - granted)) {
            return granted;
        }
    }
    return wanted;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 allowed = takeBudget(size);
        if (allowed == 0) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = ::write(fd, data, static_cast<size_t>(allowed));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The process umask, read without changing it (umask() would, for a moment).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(mask);
                }
            }
        }
    }
    return 022;
}

// The file a save replaces: the end of a chain of links, so that the link stays.
QString resolvedTarget(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    if (!info.isSymLink()) {
        return hostPath;
    }
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

void failFileWritesAfter(qint64 bytes)
{
    g_writeBudget.store(bytes < 0 ? -1 : bytes);
}

AtomicFile::AtomicFile(const QString& hostPath) : m_target(resolvedTarget(hostPath)) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::create()
{
    discard();
    if (m_target.isEmpty()) {
        return false;
    }
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old = {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.constData(), W_OK) != 0)) {
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    m_tempPath = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".XXXXXX";
    m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_tempPath.clear();
        return false;
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0) {
        discard();
        return false;
    }
    m_failed = false;
    m_buffer.clear();
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 AtomicFile::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed) {
        return -1;
    }
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize && !writeBuffer()) {
        return -1;
    }
    return size;
}

bool AtomicFile::writeBuffer()
{
    if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size())) {
        m_failed = true;
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_buffer.clear();
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0) {
        return false;
    }
    const bool written = !m_failed && writeBuffer() && ::fsync(m_fd) == 0;
    const int fd = m_fd;
    m_fd = -1;
    QIODevice::close();
    if (::close(fd) != 0 || !written ||
        ::rename(m_tempPath.constData(), QFile::encodeName(m_target).constData()) != 0) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
        return false;
    }
    m_tempPath.clear();
    // The rename lasts across a crash only once the folder is synced too. A
    // file system that cannot sync folders (EINVAL) has nothing to sync.
    const QByteArray target = QFile::encodeName(m_target);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
        ::close(folder);
        return synced;
    }
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
    m_buffer.clear();
    if (isOpen()) {
        QIODevice::close();
    }
}

bool writeWholeFile(const QString& hostPath, const QByteArray& bytes)
{
    AtomicFile file(hostPath);
    return file.create() && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace platform
