/*
 * Translates a host entry's own status into the Windows view. attributesOf derives the attribute
 * bits from the lstat mode. fillFindData copies the name, size, link count, times and identity
 * into a FindData. targetIsFolder answers the one question lstat cannot, whether a link leads to a
 * folder, and its answer is what callers pass to attributesOf as targetIsDir.
 */
#include "platform/EntryAttributes.h"

#include "platform/NameMapping.h"
#include "platform/TextCodec.h"
#include "platform/WinTypes.h"

#include <QFile>

#include <fcntl.h>

namespace platform {

quint32 attributesOf(const struct stat& st, bool hidden, bool targetIsDir)
{
    quint32 attributes = 0;
    // A link's own permission bits are skipped, so a link is never read-only by them; any other
    // entry is read-only when its owner's write bit is clear.
    if (!(st.st_mode & S_IWUSR) && !S_ISLNK(st.st_mode)) {
        attributes |= faReadOnly;
    }
    if (hidden) {
        attributes |= faHidden;
    }
    if (S_ISDIR(st.st_mode)) {
        attributes |= faDirectory;
    } else if (S_ISREG(st.st_mode)) {
        attributes |= faArchive;
    } else if (S_ISLNK(st.st_mode)) {
        // A link keeps the reparse flag and takes its target's kind, so a link to a folder lists
        // as a folder.
        attributes |= faReparsePoint | (targetIsDir ? faDirectory : faArchive);
    } else {
        attributes |= faSysFile; // devices, pipes and sockets
    }
    return attributes;
}

void fillFindData(FindData& data, const QString& name, const struct stat& st, quint32 attributes)
{
    data.name = name;
    data.attributes = attributes;
    data.links = static_cast<quint32>(st.st_nlink);
    // Folders report size 0 whatever st_size holds.
    data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<qint64>(st.st_size);
    // Milliseconds drop the sub-millisecond part (2 s and 345678901 ns give 2345); the nanosecond
    // fields below keep full precision.
    data.lastWriteMSecs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    data.lastWriteNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    data.changeNs = static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    data.device = static_cast<quint64>(st.st_dev);
    data.inode = static_cast<quint64>(st.st_ino);
    data.isSymLink = S_ISLNK(st.st_mode);
}

bool targetIsFolder(int dirFd, const char* name)
{
    struct stat target
    {};
    // Flags 0 follows the link, so a broken link or a failed stat reads as no folder.
    return ::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

bool isDotName(const char* name)
{
    // Only "." and ".." match; "..a" or ".x" do not.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

QString windowsNameOf(const char* hostName)
{
    return windowsNameFromHost(QByteArrayView(hostName, static_cast<qsizetype>(qstrlen(hostName))));
}

QByteArray hostNameOf(const QString& windowsName)
{
    // A text that spells no host name names nothing: the empty name fails every lookup.
    return hostNameFromWindows(windowsName).value_or(QByteArray());
}

} // namespace platform
