#pragma once

// A file of the Windows view written whole or not at all: the bytes go to a
// temporary file beside it, which takes the file's place only at commit().
// Until then, and whenever a write fails, a file of that name keeps what it
// held. A file that cannot be written (a read-only file, a folder of that
// name, a missing folder) fails open().

#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;

namespace platform {

class WholeFileWriter
{
public:
    WholeFileWriter();
    // Drops what was written unless commit() succeeded.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False when the path does not map to the host or the file cannot be created.
    bool open(const QString& windowsPath);
    // The device to write to; only valid after a successful open(). A write
    // may take fewer bytes than given (a full disk) without an error being
    // set: the caller checks what each write returns and, on a short count,
    // drops the file instead of committing it.
    QIODevice& device();
    // Puts the written file in place. False when any write failed or the file
    // could not be replaced; the old file then stays as it was.
    bool commit();

private:
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace platform
