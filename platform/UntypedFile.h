#pragma once

// A file of the Windows view opened for block reads and writes (the runtime's
// untyped files), by Windows path.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QFile;

namespace platform {

class UntypedFile
{
public:
    enum class Mode {
        Read,
        ReadWrite,
        // A new file, read and write, only the user's (0600): fails when the
        // name holds anything already, a link included, which is never
        // followed (created exclusively in the folder's handle).
        Create,
    };

    UntypedFile();
    ~UntypedFile();
    UntypedFile(const UntypedFile&) = delete;
    UntypedFile& operator=(const UntypedFile&) = delete;

    bool open(const QString& windowsPath, Mode mode);
    void close();
    // Closes the file; one this object created is deleted as well, while its
    // name in that folder still holds it.
    void closeAndDelete();
    bool isOpen() const;

    // Bytes read or written, -1 on error.
    qint64 read(void* buffer, qint64 count);
    qint64 write(const void* buffer, qint64 count);
    bool seek(qint64 position);
    qint64 position() const;
    qint64 size() const;
    bool atEnd() const;

    // Reads or writes at a position in one call, without moving the file's
    // position: bytes read or written (all of them, unless the file ends or
    // the write fails), -1 on error. They go around the buffer of read() and
    // write(), so a file is used through one pair or the other.
    qint64 readAt(qint64 position, void* buffer, qint64 count);
    qint64 writeAt(qint64 position, const void* buffer, qint64 count);

private:
    std::unique_ptr<QFile> m_file;
    int m_createdIn = -1;     // the folder of a file this object created
    QByteArray m_createdName; // its name there
};

} // namespace platform
