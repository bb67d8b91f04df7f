#pragma once

// A file of the Windows view opened for block reads and writes (the runtime's
// untyped files), by Windows path.

#include <QString>
#include <QtGlobal>

#include <memory>

class QFile;

namespace platform {

class UntypedFile
{
public:
    enum class Mode { Read, ReadWrite, Create /* truncates or creates, read and write */ };

    UntypedFile();
    ~UntypedFile();
    UntypedFile(const UntypedFile&) = delete;
    UntypedFile& operator=(const UntypedFile&) = delete;

    bool open(const QString& windowsPath, Mode mode);
    void close();
    bool isOpen() const;

    // Bytes read or written, -1 on error.
    qint64 read(void* buffer, qint64 count);
    qint64 write(const void* buffer, qint64 count);
    bool seek(qint64 position);
    qint64 position() const;
    qint64 size() const;
    bool atEnd() const;

private:
    std::unique_ptr<QFile> m_file;
};

} // namespace platform
