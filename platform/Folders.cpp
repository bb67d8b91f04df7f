/*
 * Turns the [Folders] entries of host.ini into Windows paths of the drive map, and reads the
 * computer name and platform number from [Host]. Every folder goes through hostFolder, which
 * accepts only an absolute host path, and then windowsFolder, which converts it with toWindowsPath
 * and drops a trailing backslash except on a drive root. The public functions differ only in the
 * entry they name, whether the folder is created first, and whether a backslash is added back.
 * hostIniProblems uses the same conversion to find entries that no drive covers.
 */
#include "platform/Folders.h"

#include "platform/Host.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace platform {

namespace {

const QString kFolders = QStringLiteral("Folders");

// The host folder of a [Folders] entry, cleaned; empty when not named.
QString hostFolder(const QString& name)
{
    const QString value = Host::value(kFolders, name).trimmed();
    // A relative or blank value gives an empty string, so an entry such as "Program=program" is
    // treated as if host.ini named none.
    return value.startsWith(QLatin1Char('/')) ? QDir::cleanPath(value) : QString();
}

// A folder of host.ini as a Windows path without a trailing "\" (a drive's
// root keeps it), created first when asked.
QString windowsFolder(const QString& name, bool create)
{
    const QString host = hostFolder(name);
    if (host.isEmpty()) {
        return {};
    }
    if (create) {
        // The folder is made before conversion, and whether mkpath succeeds does not change the
        // path returned.
        QDir().mkpath(host);
    }
    const QString windows = toWindowsPath(host);
    // A root such as "C:\" has 3 characters and is returned whole; anything longer goes through
    // excludeTrailingBackslash.
    return windows.size() > 3 ? excludeTrailingBackslash(windows) : windows;
}

} // namespace

QString tempPath()
{
    // Temp is never created here, unlike the Windows, System and Program folders.
    QString temp = windowsFolder(QStringLiteral("Temp"), false);
    if (temp.isEmpty()) {
        const QString env = qEnvironmentVariable("TMPDIR");
        // TMPDIR counts only when it is absolute, otherwise /tmp is used; a folder that maps to no
        // drive leaves temp empty, and then an empty string is returned with no backslash added.
        temp = toWindowsPath(env.startsWith(QLatin1Char('/')) ? env : QStringLiteral("/tmp"));
    }
    return temp.isEmpty() ? QString() : includeTrailingBackslash(temp);
}

QString windowsDirectory()
{
    return windowsFolder(QStringLiteral("Windows"), true);
}

QString systemDirectory()
{
    return windowsFolder(QStringLiteral("System"), true);
}

QString programFolder()
{
    const QString folder = windowsFolder(QStringLiteral("Program"), true);
    return folder.isEmpty() ? QString() : includeTrailingBackslash(folder);
}

QString programFile()
{
    // Without a QCoreApplication instance the path comes from /proc/self/exe, with links resolved.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString mapped = toWindowsPath(exe);
    if (!mapped.isEmpty()) {
        return mapped;
    }
    // An executable outside the drive map is shown in the program folder.
    const QString folder = programFolder();
    return folder.isEmpty() ? QString() : folder + QFileInfo(exe).fileName();
}

QString specialFolder(int csidl)
{
    // The Windows and System cases create their folders, the named ones do not; any number not
    // listed gives an empty string.
    switch (csidl) {
    case CsidlWindows:
        return windowsDirectory();
    case CsidlSystem:
        return systemDirectory();
    case CsidlPersonal:
        return namedFolder(QStringLiteral("Personal"));
    case CsidlRecent:
        return namedFolder(QStringLiteral("Recent"));
    case CsidlAppData:
        return namedFolder(QStringLiteral("AppData"));
    case CsidlLocalAppData:
        return namedFolder(QStringLiteral("LocalAppData"));
    case CsidlInternetCache:
        return namedFolder(QStringLiteral("InternetCache"));
    case CsidlCookies:
        return namedFolder(QStringLiteral("Cookies"));
    case CsidlHistory:
        return namedFolder(QStringLiteral("History"));
    default:
        return {};
    }
}

QString namedFolder(const QString& name)
{
    return windowsFolder(name, false);
}

QString hostIniProblems()
{
    QStringList problems;
    const QString read = Host::readProblem();
    if (!read.isEmpty()) {
        problems << read;
    }
    const QStringList entries = Host::keys(kFolders);
    // The entry is looked for without regard to case, and the message suggests <prefix>/program as
    // its value.
    if (!entries.contains(QStringLiteral("Program"), Qt::CaseInsensitive)) {
        problems << QStringLiteral("V části [Folders] souboru %1 chybí položka Program: nastavení programu se "
                                   "nenačte ani neuloží. Doplňte ji, např. Program=%2.")
                        .arg(Host::hostIniPath(), Host::prefix() + QStringLiteral("/program"));
    }
    for (const QString& entry : entries) {
        const QString value = Host::value(kFolders, entry).trimmed();
        // A blank value is skipped; a value that is set but yields no Windows path, whether
        // relative or outside every drive, is reported.
        if (value.isEmpty() || !toWindowsPath(hostFolder(entry)).isEmpty()) {
            continue;
        }
        QString text = QStringLiteral("Položka %1=%2 v části [Folders] souboru %3 neleží na žádné jednotce z části "
                                      "[Drives].")
                           .arg(entry, value, Host::hostIniPath());
        if (entry.compare(QLatin1String("Program"), Qt::CaseInsensitive) == 0) {
            text += QStringLiteral(" Nastavení programu se proto nenačte ani neuloží.");
        }
        text += QStringLiteral(" Opravte cestu, nebo přidejte jednotku, na které složka leží, do části [Drives].");
        problems << text;
    }
    // The problems are joined by two carriage returns; with none the result is empty.
    return problems.join(QStringLiteral("\r\r"));
}

QString computerName()
{
    QString name = Host::value(QStringLiteral("Host"), QStringLiteral("ComputerName")).trimmed();
    if (name.isEmpty()) {
        // The host name without its domain.
        name = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
    }
    // Cut to the 15 characters a computer name holds on the network, however
    // long the name given: network messages leave it no more room.
    return name.left(kMaxComputerNameLength).trimmed().toUpper();
}

int platformId()
{
    const QString value = Host::value(QStringLiteral("Host"), QStringLiteral("Platform")).trimmed();
    // "Win32s" or "0" gives 0 and "Win32" or "1" gives 1; anything else, including "NT", "2" or an
    // empty value, gives 2.
    if (value.compare(QLatin1String("Win32s"), Qt::CaseInsensitive) == 0 || value == QLatin1String("0")) {
        return 0;
    }
    if (value.compare(QLatin1String("Win32"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1")) {
        return 1;
    }
    return 2;
}

} // namespace platform
