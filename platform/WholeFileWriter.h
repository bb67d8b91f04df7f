#pragma once

// A file of the Windows view written whole or not at all (AtomicFile): the
// bytes go to a temporary file beside it, which takes the file's place only
// at commit(), once every byte is on the disk.
// Until then, and whenever a write fails, a file of that name keeps what it
// held. A file that cannot be written (a read-only file, a folder of that
// name, a missing folder) fails open().

#include <QString>

#include <memory>

class QIODevice;

namespace platform {

class AtomicFile;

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
    // that fails returns -1 and fails the commit() as well.
    QIODevice& device();
    // Puts the written file in place. False when any write failed or the file
    // could not be replaced; the old file then stays as it was.
    bool commit();

private:
    std::unique_ptr<AtomicFile> m_file;
};

} // namespace platform
