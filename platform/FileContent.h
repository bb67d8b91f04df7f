#pragma once

// Reading the content of a file that a walk listed, by its folder's handle.
//
// A file is opened relative to its folder's open handle (OpenFolder), never
// by a full path, never through a symbolic link at its last component, and
// without waiting on what is not a regular file: a FIFO or a device swapped
// in for the file opens at once and is refused, unread. It is read only
// while it is a regular file and, when the caller knows it, the very file
// the walk listed (device and inode). What the handle's status said when it
// was opened is kept (ContentStamp), and unchanged() tells whether the file
// changed while it was read.
//
// One ContentFile belongs to one thread at a time; different ones may be
// used on different threads at once.

#include "platform/FolderTree.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// The size and times of an open file, from the status of its handle.
struct ContentStamp
{
    qint64 size = 0;
    qint64 lastWriteNs = 0; // nanoseconds since 1970-01-01 UTC
    qint64 changeNs = 0;    // last status change (ctime), likewise

    bool operator==(const ContentStamp&) const = default;
};

class ContentFile
{
public:
    ContentFile() = default;
    ~ContentFile();
    ContentFile(const ContentFile&) = delete;
    ContentFile& operator=(const ContentFile&) = delete;

    // Opens the file of that Windows name in folder for reading. False, with
    // nothing open, when there is no such entry, when it is a link, a folder,
    // a FIFO, a device or a socket, or when expected is known and the file is
    // another (lastError ErrorFileNotFound; ErrorAccessDenied when it may
    // not be read).
    bool open(const OpenFolder& folder, const QString& name, const FolderIdentity& expected = {});
    bool isOpen() const { return m_fd >= 0; }
    void close();

    // What the handle's status said when it was opened.
    const ContentStamp& stamp() const { return m_stamp; }
    // Up to size bytes from offset; fewer only where the file ends. -1 when
    // the read failed.
    qint64 read(void* buffer, qint64 size, qint64 offset);
    // The file is about to be read from its start to its end.
    void adviseSequential();
    // True while the handle's status still gives the stamp of the open: the
    // file was neither written, truncated nor otherwise changed since.
    bool unchanged() const;

private:
    int m_fd = -1;
    ContentStamp m_stamp;
    QByteArray m_hostPath; // for the test hook only
};

// Test seam: called on the reading thread before a file is opened and before
// each of its reads, with the file's host path. A hook may change the file
// there or hold the read (as a drive that stopped answering does). An empty
// function removes it.
enum class ContentPoint {
    BeforeOpen,
    BeforeRead,
};
void setContentHook(std::function<void(ContentPoint point, const QString& hostPath)> hook);

} // namespace platform
