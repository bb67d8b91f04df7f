#pragma once

// A file of the Windows view written whole or not at all (AtomicFile): the
// bytes go to a temporary file beside it, which takes the file's place only
// at commit(), once every byte is on the disk.
// Until then, and whenever a write fails, a file of that name keeps what it
// held. A file that cannot be written (a read-only file, a folder of that
// name, a missing folder) fails open(); so does a name that is a symbolic
// link: the user chose the file in a save dialog, which asks about replacing
// a file, never about writing wherever a link leads (refusedLink()).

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
    // The last open() failed because the name is a symbolic link.
    bool refusedLink() const { return m_refusedLink; }

private:
    std::unique_ptr<AtomicFile> m_file;
    bool m_refusedLink = false;
};

} // namespace platform
