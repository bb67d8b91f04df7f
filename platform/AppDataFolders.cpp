/*
 * Finds the host's Firefox folders and links a prefix's two application-data folders to them;
 * updateFirefoxLink later moves the roaming link between the legacy and the XDG folder, whichever
 * holds profiles.ini. firefoxProfileInUse combines the record lock on .parentlock with the host
 * and process named by the lock link.
 */
#include "platform/AppDataFolders.h"

#include "platform/FolderTree.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

QString xdgFolder(const char* variable, const QString& fallback)
{
    // A relative value is no value (the XDG base-directory rules).
    const QString value = qEnvironmentVariable(variable);
    // An unset or relative value falls back under home, so XDG_CONFIG_HOME set to "cfg" gives
    // $HOME/.config; cleanPath drops a trailing slash before a name is appended.
    return QDir::cleanPath(QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback);
}

QString legacyFirefoxFolder()
{
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.mozilla/firefox"));
}

QString xdgFirefoxFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/mozilla/firefox");
}

bool holdsProfilesIni(const QString& folder)
{
    struct stat st
    {};
    // Only a regular file counts, and stat follows links, so a profiles.ini that is a link to a
    // file counts too.
    return ::stat(QFile::encodeName(folder + QStringLiteral("/profiles.ini")).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

QByteArray readLinkAt(int folder, const char* name)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folder, name, target.data(), size_t(target.size()));
    // A target that fills the whole buffer may have been cut short, so it is treated like a failed
    // read and gives an empty result.
    if (length <= 0 || length >= target.size()) {
        return {};
    }
    target.truncate(length);
    return target;
}

void linkFolder(const QString& folder, const QString& target)
{
    QDir().mkpath(folder + QStringLiteral("/Mozilla"));
    const QString link = folder + QStringLiteral("/Mozilla/Firefox");
    // Any link at that name, even a dangling one, is left as it is, and so is any other entry;
    // QFileInfo::exists alone would miss a dangling link.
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
    // The target reads "<IPv4>:<pid>" or "<IPv4>:+<pid>". An empty host part, a host part that is
    // not an IPv4 address, or a process id that is not a positive number means the link is not
    // held.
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
    // Either sign alone puts the profile in use; the link is read only when .parentlock is not
    // locked.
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
    // The roaming link goes to whichever host folder holds profiles.ini now; the local link always
    // goes to the XDG cache folder, which may not exist yet.
    linkFolder(defaultAppDataFolder(prefix), hostFirefoxFolder());
    linkFolder(defaultLocalAppDataFolder(prefix),
               xdgFolder("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QStringLiteral("/mozilla/firefox"));
}

QString hostFirefoxFolder()
{
    const QString xdg = xdgFirefoxFolder();
    const QString legacy = legacyFirefoxFolder();
    return holdsProfilesIni(xdg) && !holdsProfilesIni(legacy) ? xdg : legacy;
}

void updateFirefoxLink(const QString& prefix)
{
    const QByteArray mozilla = QFile::encodeName(defaultAppDataFolder(prefix) + QStringLiteral("/Mozilla"));
    // O_NOFOLLOW fails when Mozilla is itself a link. The link is then read and replaced through
    // this descriptor, so a change of the folder's path meanwhile cannot redirect the rename.
    const int folder = ::open(mozilla.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    const QString legacy = legacyFirefoxFolder();
    const QString xdg = xdgFirefoxFolder();
    // An unreadable link, a folder, or a link that leads elsewhere gives a target matching neither
    // folder; wanted then stays empty and nothing changes.
    const QString target = QFile::decodeName(readLinkAt(folder, "Firefox"));
    QString wanted;
    if (target == legacy) {
        wanted = xdg;
    } else if (target == xdg) {
        wanted = legacy;
    }
    if (!wanted.isEmpty() && !holdsProfilesIni(target) && holdsProfilesIni(wanted)) {
        // The new link is made under a name of its own and renamed over the
        // old one: "Firefox" is never missing, and a folder that took the
        // link's place meanwhile is not replaced (a rename of a link over a
        // folder fails).
        const QByteArray temporary =
            ".Firefox." + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".new";
        // The new link is removed only when the rename fails; when symlinkat itself fails there is
        // nothing to remove.
        if (::symlinkat(QFile::encodeName(wanted).constData(), folder, temporary.constData()) == 0 &&
            ::renameat(folder, temporary.constData(), folder, "Firefox") != 0) {
            ::unlinkat(folder, temporary.constData(), 0);
        }
    }
    ::close(folder);
}

QList<FirefoxFolders> packagedFirefoxFolders()
{
    const QString home = QDir::homePath();
    const struct
    {
        QString roaming;
        QString local;
    } packages[] = {
        {home + QStringLiteral("/snap/firefox/common/.mozilla/firefox"),
         home + QStringLiteral("/snap/firefox/common/.cache/mozilla/firefox")},
        {home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox"),
         home + QStringLiteral("/.var/app/org.mozilla.firefox/cache/mozilla/firefox")},
    };
    QList<FirefoxFolders> folders;
    for (const auto& package : packages) {
        // A folder no drive holds maps to an empty path. A missing roaming folder drops the whole
        // package, while a missing cache folder stays empty, without a trailing backslash.
        const QString roaming = toWindowsPath(package.roaming);
        if (!roaming.isEmpty()) {
            const QString local = toWindowsPath(package.local);
            folders.append(
                {includeTrailingBackslash(roaming), local.isEmpty() ? local : includeTrailingBackslash(local)});
        }
    }
    return folders;
}

} // namespace platform
