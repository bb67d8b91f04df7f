/*
 * Opens a file of the Windows view by its host path's bytes and wraps the descriptor in a QFile
 * that owns it, reporting failures through setLastError as Windows error codes. Create mode first
 * opens the parent folder and makes the name exclusively inside that handle, then keeps the folder
 * handle and the name so that closeAndDelete can remove exactly the file it made. read, write,
 * seek and size go through the QFile; readAt and writeAt use pread and pwrite on its handle
 * directly. Every open begins with close, and so does the destructor.
 */
#include "platform/UntypedFile.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/UniqueFd.h"
#include "platform/WinTypes.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// For ENOENT, the parent's stat decides: with /a/b a folder, "/a/b/c" gives ErrorFileNotFound;
// with /a/b missing, ErrorPathNotFound. ENOTDIR gives ErrorPathNotFound, and any other error gives
// ErrorAccessDenied.
quint32 openError(int error, const QByteArray& hostPath)
{
    if (error == ENOENT) {
        struct stat parent
        {};
        const qsizetype slash = hostPath.lastIndexOf('/');
        // A path with no slash, or only a leading one, has its parent checked as "/".
        const QByteArray folder = slash <= 0 ? QByteArray("/") : hostPath.left(slash);
        return ::stat(folder.constData(), &parent) == 0 && S_ISDIR(parent.st_mode) ? ErrorFileNotFound
                                                                                   : ErrorPathNotFound;
    }
    return error == ENOTDIR ? ErrorPathNotFound : ErrorAccessDenied;
}

} // namespace

UntypedFile::UntypedFile() = default;

UntypedFile::~UntypedFile()
{
    close();
}

bool UntypedFile::open(const QString& windowsPath, Mode mode)
{
    // A file held before is closed first, so an open that fails leaves the object closed.
    close();
    // Opened by the host path's bytes: every host name, also one that is not
    // valid UTF-8, opens exactly the file it names.
    const QByteArray host = toHostBytes(expandFileName(windowsPath));
    if (host.isEmpty()) {
        setLastError(ErrorPathNotFound);
        return false;
    }
    int flags = O_CLOEXEC;
    QIODevice::OpenMode openMode;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        openMode = QIODevice::ReadOnly;
        break;
    case Mode::ReadWrite:
        // Opens an existing file only, as a reset of an untyped file does.
        flags |= O_RDWR;
        openMode = QIODevice::ReadWrite;
        break;
    case Mode::Create:
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        openMode = QIODevice::ReadWrite;
        break;
    }
    int fd = -1;
    UniqueFd folder;
    const auto [folderPath, name] = splitHostPath(host);
    if (mode == Mode::Create) {
        folder.reset(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // The name is made relative to the folder's handle, so the file lands in the folder that
        // was opened here.
        fd = folder.valid() && !name.isEmpty() ? ::openat(folder.get(), name.constData(), flags, 0600) : -1;
    } else {
        fd = ::open(host.constData(), flags, 0666);
    }
    if (fd < 0) {
        setLastError(openError(errno, host));
        return false;
    }
    struct stat st
    {};
    auto file = std::make_unique<QFile>();
    // A folder can be opened read-only, so it is refused after the open. On any failure the
    // descriptor is closed here, and a file this call just created is unlinked again, so a failed
    // Create leaves nothing behind.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !file->open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (mode == Mode::Create) {
            ::unlinkat(folder.get(), name.constData(), 0);
        }
        setLastError(ErrorAccessDenied);
        return false;
    }
    m_file = std::move(file);
    if (mode == Mode::Create) {
        // The folder handle outlives the local UniqueFd; close() closes it.
        m_createdIn = folder.release();
        m_createdName = name;
    }
    setLastError(ErrorSuccess);
    return true;
}

void UntypedFile::close()
{
    m_file.reset();
    if (m_createdIn >= 0) {
        ::close(m_createdIn);
        m_createdIn = -1;
    }
    m_createdName.clear();
}

void UntypedFile::closeAndDelete()
{
    if (m_file && m_createdIn >= 0) {
        struct stat opened
        {};
        struct stat named
        {};
        // The name is unlinked only while it still names the opened file (same device and inode,
        // with no link followed), so whatever took the name's place is left alone.
        if (::fstat(m_file->handle(), &opened) == 0 &&
            ::fstatat(m_createdIn, m_createdName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            ::unlinkat(m_createdIn, m_createdName.constData(), 0);
        }
    }
    close();
}

bool UntypedFile::isOpen() const
{
    return m_file != nullptr;
}

qint64 UntypedFile::read(void* buffer, qint64 count)
{
    if (!m_file) {
        setLastError(ErrorInvalidHandle);
        return -1;
    }
    return m_file->read(static_cast<char*>(buffer), count);
}

qint64 UntypedFile::write(const void* buffer, qint64 count)
{
    if (!m_file) {
        setLastError(ErrorInvalidHandle);
        return -1;
    }
    const qint64 written = m_file->write(static_cast<const char*>(buffer), count);
    // Unbuffered semantics: a write that did not reach the file is an error now, not at close.
    if (written < 0 || !m_file->flush()) {
        return -1;
    }
    return written;
}

bool UntypedFile::seek(qint64 position)
{
    return m_file && position >= 0 && m_file->seek(position);
}

qint64 UntypedFile::position() const
{
    return m_file ? m_file->pos() : -1;
}

qint64 UntypedFile::size() const
{
    return m_file ? m_file->size() : -1;
}

bool UntypedFile::atEnd() const
{
    return !m_file || m_file->atEnd();
}

qint64 UntypedFile::readAt(qint64 position, void* buffer, qint64 count)
{
    if (!m_file) {
        setLastError(ErrorInvalidHandle);
        return -1;
    }
    qint64 done = 0;
    while (done < count) {
        // The loop keeps going because pread may return fewer bytes than asked, and EINTR is
        // retried. Zero marks the end of the file: 100 bytes at position 950 of a 1000-byte file
        // returns 50.
        const ssize_t n =
            ::pread(m_file->handle(), static_cast<char*>(buffer) + done, size_t(count - done), off_t(position + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

qint64 UntypedFile::writeAt(qint64 position, const void* buffer, qint64 count)
{
    if (!m_file) {
        setLastError(ErrorInvalidHandle);
        return -1;
    }
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_file->handle(), static_cast<const char*>(buffer) + done, size_t(count - done),
                                   off_t(position + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, like -1, and -1 is returned even when part of
        // the data was already written.
        if (n <= 0) {
            return -1;
        }
        done += n;
    }
    return done;
}

} // namespace platform
