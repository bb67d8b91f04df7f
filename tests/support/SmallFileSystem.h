#pragma once

// A small tmpfs mounted over a folder of the sandbox, for tests of what a
// full or read-only file system does to a save. Mounting needs root: a test
// without it skips itself (see skipReason()). The file system is unmounted
// with the object.

#include <QString>

namespace testsupport {

class SmallFileSystem
{
public:
    // Mounts a tmpfs of sizeBytes over hostFolder (created when missing).
    SmallFileSystem(const QString& hostFolder, qint64 sizeBytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty when mounted; otherwise why not, for GTEST_SKIP.
    QString skipReason() const { return m_skipReason; }
    // Fills the file system up to its last byte with a file of that name.
    bool fill(const QString& fileName = QStringLiteral(".filler")) const;
    bool remountReadOnly() const;

private:
    QString m_folder;
    QString m_skipReason;
    bool m_mounted = false;
};

} // namespace testsupport
