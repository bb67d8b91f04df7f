#include "platform/AppDataFolders.h"

#include "platform/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/types.h>

namespace platform {

namespace {

void linkFolder(const QString& folder, const QString& target)
{
    QDir().mkpath(folder + QStringLiteral("/Mozilla"));
    const QString link = folder + QStringLiteral("/Mozilla/Firefox");
    if (!QFileInfo(link).isSymLink() && !QFileInfo::exists(link)) {
        QFile::link(target, link);
    }
}

// True when the IPv4 address is this host's: a loopback address, or one of
// its interfaces' (Firefox writes the address its host name resolves to).
bool isThisHost(const in_addr& address)
{
    if ((ntohl(address.s_addr) >> 24) == 127) {
        return true;
    }
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool found = false;
    for (const ifaddrs* i = interfaces; i && !found; i = i->ifa_next) {
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            in_addr own{};
            std::memcpy(&own, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, sizeof own);
            found = own.s_addr == address.s_addr;
        }
    }
    ::freeifaddrs(interfaces);
    return found;
}

} // namespace

bool firefoxLockLinkHeld(const QByteArray& target)
{
    const qsizetype colon = target.indexOf(':');
    if (colon <= 0) {
        return false;
    }
    in_addr address{};
    if (::inet_pton(AF_INET, target.left(colon).constData(), &address) != 1) {
        return false;
    }
    QByteArray process = target.mid(colon + 1);
    const bool recordLockToo = process.startsWith('+');
    if (recordLockToo) {
        process.remove(0, 1);
    }
    bool ok = false;
    const long pid = process.toLong(&ok);
    if (!ok || pid <= 0) {
        return false;
    }
    if (!isThisHost(address)) {
        // Another host's Firefox: its record lock answers for it where it
        // reaches this host; without one, only the link tells.
        return !recordLockToo;
    }
    // A process that is gone left the link behind; one of another user
    // (EPERM) is alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool firefoxProfileInUse(const OpenFolder& profile)
{
    return profile.fileLocked(QStringLiteral(".parentlock")) ||
           firefoxLockLinkHeld(profile.linkTarget(QStringLiteral("lock")));
}

QString defaultAppDataFolder(const QString& prefix)
{
    return prefix + QStringLiteral("/appdata");
}

QString defaultLocalAppDataFolder(const QString& prefix)
{
    return prefix + QStringLiteral("/localappdata");
}

void createDefaultAppDataFolders(const QString& prefix)
{
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheHome.isEmpty()) {
        cacheHome = QDir::homePath() + QStringLiteral("/.cache");
    }
    linkFolder(defaultAppDataFolder(prefix), QDir::homePath() + QStringLiteral("/.mozilla/firefox"));
    linkFolder(defaultLocalAppDataFolder(prefix), QDir::cleanPath(cacheHome) + QStringLiteral("/mozilla/firefox"));
}

} // namespace platform
