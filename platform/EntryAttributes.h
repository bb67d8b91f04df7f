#pragma once

// The Windows view of a listed entry from its own lstat data. Internal to
// platform/.

#include "platform/Files.h"

#include <QByteArray>
#include <QString>

#include <type_traits>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace platform {

// Attributes of an entry from its own lstat data; a link to a folder is
// asked for its target's type only.
quint32 attributesOf(const struct stat& st, bool hidden, bool targetIsDir);

void fillFindData(FindData& data, const QString& name, const struct stat& st, quint32 attributes);

// True when the link (or entry) at dirFd/name leads to a folder.
bool targetIsFolder(int dirFd, const char* name);

bool isDotName(const char* name);

// The Windows spelling of a host name as listed (NameMapping.h); every host
// name has one. Its host spelling back is hostNameOf: empty for a text that
// spells no host name.
QString windowsNameOf(const char* hostName);
QByteArray hostNameOf(const QString& windowsName);

// Calls visit(const dirent&) for each entry (until it returns false, when
// it returns bool) of the open folder fd but "."
// and "..", from a duplicate of the handle (fd keeps its own position).
template <typename Visit>
bool forEachDirEntry(int fd, Visit&& visit)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return false;
    }
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotName(entry->d_name)) {
            continue;
        }
        if constexpr (std::is_same_v<decltype(visit(*entry)), bool>) {
            if (!visit(*entry)) {
                break; // the visitor has seen enough
            }
        } else {
            visit(*entry);
        }
    }
    ::closedir(dir);
    return true;
}

} // namespace platform
