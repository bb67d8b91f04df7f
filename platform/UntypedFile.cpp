#include "platform/UntypedFile.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

quint32 openError(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    if (!info.exists()) {
        return QFileInfo(info.path()).isDir() ? ErrorFileNotFound : ErrorPathNotFound;
    }
    return ErrorAccessDenied;
}

} // namespace

UntypedFile::UntypedFile() = default;

UntypedFile::~UntypedFile() = default;

bool UntypedFile::open(const QString& windowsPath, Mode mode)
{
    close();
    const QString host = toHostPath(expandFileName(windowsPath));
    if (host.isEmpty()) {
        setLastError(ErrorPathNotFound);
        return false;
    }
    if (QFileInfo(host).isDir()) {
        setLastError(ErrorAccessDenied);
        return false;
    }
    QIODevice::OpenMode flags;
    switch (mode) {
    case Mode::Read:
        flags = QIODevice::ReadOnly;
        break;
    case Mode::ReadWrite:
        // Opens an existing file only, as a reset of an untyped file does.
        flags = QIODevice::ReadWrite | QIODevice::ExistingOnly;
        break;
    case Mode::Create:
        flags = QIODevice::ReadWrite | QIODevice::Truncate;
        break;
    }
    auto file = std::make_unique<QFile>(host);
    if (!file->open(flags)) {
        setLastError(openError(host));
        return false;
    }
    m_file = std::move(file);
    setLastError(ErrorSuccess);
    return true;
}

void UntypedFile::close()
{
    m_file.reset();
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

} // namespace platform
