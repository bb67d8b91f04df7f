#pragma once

// Files and folders of the Windows view.
//
// Paths are Windows paths ("C:\a\b.txt"). Attributes come from the host:
//   read-only = the owner has no write permission; hidden = the name starts
//   with "."; directory; archive for every regular file; reparse point for a
//   symbolic link (with the directory attribute as well when it points to a
//   folder). A symbolic link is listed with its own data, never its target's.
// As on Windows, deleting a read-only file fails (ErrorAccessDenied).

#include "platform/WinTypes.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace platform {

struct FindData
{
    QString name;
    quint32 attributes = 0;
    quint32 links = 0; // hard links of the entry (0 when not known)
    qint64 size = 0;
    qint64 lastWriteMSecs = 0; // last write, milliseconds since 1970-01-01 UTC
    qint64 lastWriteNs = 0;    // the same in nanoseconds
    qint64 changeNs = 0;       // last status change (ctime), nanoseconds since 1970-01-01 UTC
    quint64 device = 0;        // host device of the entry (to keep walks on one device)
    quint64 inode = 0;         // with device, the identity of the file: hard links share it
    bool isSymLink = false;
};

// A directory listing with the runtime's FindFirst/FindNext semantics:
// the path is a folder followed by a mask ("C:\a\*.*"); an entry is returned
// when its name matches the mask (Wildcard.h) and it has no attribute among
// hidden, system, volume and directory that the filter lacks. "." and ".."
// are listed (as folders) except at a drive's root. Every host name is
// listed, in its Windows spelling (NameMapping.h).
class FindHandle
{
public:
    FindHandle();
    ~FindHandle();
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    // Opens the listing and returns its first entry. False (lastError()
    // ErrorFileNotFound, ErrorPathNotFound or ErrorNoMoreItems) when nothing
    // matches.
    bool findFirst(const QString& pathAndMask, quint32 attributeFilter, FindData& data);
    bool findNext(FindData& data);
    void close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The entry of exactly this path, as a listing describes it, from one lstat:
// no pattern and no other letter case. False (lastError() set) when there is
// no such entry.
bool findExact(const QString& path, FindData& data);

// Attributes of a file or folder; InvalidFileAttributes when it does not exist.
quint32 fileAttributes(const QString& path);
// Sets read-only (the only attribute the host keeps apart from the name);
// hidden, system and archive are accepted and ignored.
bool setFileAttributes(const QString& path, quint32 attributes);

bool fileExists(const QString& path);      // an existing entry that is not a folder
bool directoryExists(const QString& path); // an existing folder (a link to a folder counts)

bool deleteFile(const QString& path);      // not a folder; fails on read-only files
bool removeDirectory(const QString& path); // an empty folder only
bool createDirectory(const QString& path);
// A new folder in the folder parent that only the user may enter (mode
// 0700), under a name nobody can foresee or make first ("<stem>-XXXXXX"):
// its Windows path with a trailing "\", or empty when none could be made.
QString createPrivateFolder(const QString& parent, const QString& stem);
bool forceDirectories(const QString& path);
bool moveFile(const QString& from, const QString& to); // fails when the target exists

// The full path of a Windows path relative to the current folder of the
// Windows view (kept here; the host process's working folder never changes).
QString expandFileName(const QString& path);
QString currentDirectory();
bool setCurrentDirectory(const QString& path);

} // namespace platform
