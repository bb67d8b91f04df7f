/*
 * Opens a temporary file for a Windows path, hands out its device for writing and puts it in place
 * on commit(); each open() or commit() releases the file held before.
 */
#include "platform/WholeFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace platform {

WholeFileWriter::WholeFileWriter() = default;

WholeFileWriter::~WholeFileWriter() = default;

bool WholeFileWriter::open(const QString& windowsPath)
{
    // Drops any file still open from an earlier open() and clears the earlier link refusal.
    m_file.reset();
    m_refusedLink = false;
    const QString host = toHostPath(windowsPath);
    // A trailing backslash names a folder, not a file.
    if (host.isEmpty() || windowsPath.endsWith(QLatin1Char('\\'))) {
        return false;
    }
    m_file = std::make_unique<AtomicFile>(host, AtomicFile::Links::Refuse);
    if (!m_file->create()) {
        // Read before reset(), which destroys the object that knows.
        m_refusedLink = m_file->refusedLink();
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice& WholeFileWriter::device()
{
    return *m_file;
}

bool WholeFileWriter::commit()
{
    if (!m_file) {
        return false;
    }
    const bool committed = m_file->commit();
    // Released whatever the result, so a second commit() returns false.
    m_file.reset();
    return committed;
}

} // namespace platform
