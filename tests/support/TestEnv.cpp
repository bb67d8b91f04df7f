/*
 * Builds a per-test sandbox in a temporary folder: saves and overrides the environment, creates
 * the C: folder tree, writes host.ini into the prefix and reloads the platform's host settings.
 * The other methods change host.ini through platform::Host and reload after each change, or map
 * Windows paths to host paths for file checks. The destructor restores the saved variables,
 * unlocks and deletes the tree, then reloads again so the platform stops reading the sandbox's
 * settings.
 */
#include "tests/support/TestEnv.h"

#include "platform/Host.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <ftw.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Every variable the constructor or useFreshPrefix overwrites must be in this list, or the
// destructor will not restore it.
const char* const kSandboxVariables[] = {
    "QUORVELLE_PREFIX", "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME",   "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
};

// Creates the parent folders, then truncates and writes the file. A failure to open or a short
// write is a non-fatal gtest failure, so the test goes on.
void writeText(const QString& hostPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
    }
}

// nftw callback. With FTW_DEPTH a folder is reported as FTW_DP after its contents, so rmdir finds
// it empty. Errors are ignored, and returning 0 keeps the walk going.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP) {
        ::rmdir(path);
    } else {
        ::unlink(path);
    }
    return 0;
}

} // namespace

TestEnv::TestEnv()
{
    // If the temporary folder cannot be made, the constructor returns before saving or changing
    // anything, so the destructor has nothing to restore or delete.
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "cannot create the test sandbox";
        return;
    }
    for (const char* name : kSandboxVariables) {
        // qgetenv returns a null QByteArray for an unset variable. The destructor uses that to
        // unset it again instead of setting it to an empty value.
        m_savedEnv[name] = qgetenv(name);
    }
    const QString r = root();
    const QString home = r + "/home";
    for (const QString& sub :
         {QString("/prefix"), QString("/home/.config"), QString("/home/.local/share"), QString("/home/.cache"),
          QString("/home/.local/state"), QString("/runtime"), QString("/tmp"), QString("/drives/C")}) {
        QDir().mkpath(r + sub);
    }
    // Limits the runtime folder to its owner, as in EnterSandbox, so Qt accepts it as
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QUORVELLE_PREFIX", (r + "/prefix").toLocal8Bit());
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (r + "/runtime").toLocal8Bit());
    qputenv("TMPDIR", (r + "/tmp").toLocal8Bit());

    const QString recorder = r + "/record";
    // The recorder appends its arguments as one line to commands.log in the sandbox root. With
    // "Shutdown=%2 shutdown force", the logged line is "shutdown force".
    writeText(recorder, QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/commands.log'\n").arg(r).toUtf8());
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString c = r + "/drives/C";
    for (const QString& sub :
         {QString("/Program"), QString("/WINDOWS/system32"), QString("/Temp"), QString("/Users/test/AppData/Roaming"),
          QString("/Users/test/AppData/Local"), QString("/Users/test/History"), QString("/Users/test/Cookies"),
          QString("/Users/test/Temporary Internet Files"), QString("/Users/test/Recent"),
          QString("/Users/test/Documents")}) {
        // The C: tree is created before host.ini points its folders at it.
        QDir().mkpath(c + sub);
    }
    // %1 is the host folder of C: and %2 is the recorder's path. The lines end with CRLF, and each
    // folder key points into the tree just created.
    const QString hostIni = QStringLiteral("[Drives]\r\n"
                                           "C=%1\r\n"
                                           "[Drive C]\r\n"
                                           "Type=3\r\n"
                                           "Label=SYSTEM\r\n"
                                           "Serial=1A2B3C4D\r\n"
                                           "FileSystem=NTFS\r\n"
                                           "[Folders]\r\n"
                                           "Program=%1/Program\r\n"
                                           "Windows=%1/WINDOWS\r\n"
                                           "System=%1/WINDOWS/system32\r\n"
                                           "Temp=%1/Temp\r\n"
                                           "AppData=%1/Users/test/AppData/Roaming\r\n"
                                           "LocalAppData=%1/Users/test/AppData/Local\r\n"
                                           "History=%1/Users/test/History\r\n"
                                           "Cookies=%1/Users/test/Cookies\r\n"
                                           "InternetCache=%1/Users/test/Temporary Internet Files\r\n"
                                           "Recent=%1/Users/test/Recent\r\n"
                                           "Personal=%1/Users/test/Documents\r\n"
                                           "[Programs]\r\n"
                                           "[Commands]\r\n"
                                           "Logoff=%2 logoff\r\n"
                                           "Shutdown=%2 shutdown\r\n"
                                           "Reboot=%2 reboot\r\n"
                                           "ForceLogoff=%2 logoff force\r\n"
                                           "ForceShutdown=%2 shutdown force\r\n"
                                           "ForceReboot=%2 reboot force\r\n"
                                           "[Host]\r\n"
                                           "Platform=NT\r\n"
                                           "ComputerName=TESTPC\r\n"
                                           "ScanMounts=0\r\n"
                                           "TrashMountPoints=0\r\n"
                                           "MailslotPort=0\r\n")
                                .arg(c, recorder);
    writeText(prefix() + "/host.ini", hostIni.toUtf8());
    // Reloading makes the platform read the host.ini just written rather than settings it held
    // before.
    platform::Host::reload();
}

TestEnv::~TestEnv()
{
    // Null values are unset, and all others, including empty ones, are set back.
    for (const auto& [name, value] : m_savedEnv) {
        if (value.isNull()) {
            qunsetenv(name.constData());
        } else {
            qputenv(name.constData(), value);
        }
    }
    // Read-only files and folders must not keep the sandbox from being removed.
    if (m_dir.isValid()) {
        QDir dir(m_dir.path());
        // Adds owner read, write and search permission to every entry, hidden ones included,
        // before deletion. It does not descend into symbolic links that point to folders.
        std::function<void(const QString&)> unlock = [&](const QString& path) {
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner |
                                            QFileDevice::ExeOwner);
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink()) {
                for (const QFileInfo& child :
                     QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                    unlock(child.absoluteFilePath());
                }
            }
        };
        unlock(m_dir.path());
        // Removed by the bytes of each name: a name that is not UTF-8 has no
        // text path through which QTemporaryDir could remove it.
        ::nftw(QFile::encodeName(m_dir.path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    }
    // Runs after the environment is restored, so the platform reads the settings of the restored
    // prefix.
    platform::Host::reload();
}

QString TestEnv::root() const
{
    return m_dir.path();
}

QString TestEnv::prefix() const
{
    return root() + "/prefix";
}

QString TestEnv::addDrive(QChar letter, int type, const QString& label, const QString& hostRoot)
{
    // The default root uses the upper-case letter: addDrive('d') maps "D" to root/drives/D.
    const QString driveRoot = hostRoot.isEmpty() ? root() + "/drives/" + letter.toUpper() : hostRoot;
    QDir().mkpath(driveRoot);
    const QString l = QString(letter.toUpper());
    platform::Host::setValue("Drives", l, driveRoot);
    // A negative type removes any earlier Type override. An empty label leaves any existing label
    // in place.
    if (type >= 0) {
        platform::Host::setValue("Drive " + l, "Type", QString::number(type));
    } else {
        platform::Host::removeKey("Drive " + l, "Type");
    }
    if (!label.isEmpty()) {
        platform::Host::setValue("Drive " + l, "Label", label);
    }
    platform::Host::reload();
    return driveRoot;
}

void TestEnv::removeDrive(QChar letter)
{
    // Only the [Drives] entry goes; the [Drive X] section and the host folder stay.
    platform::Host::removeKey("Drives", QString(letter.toUpper()));
    platform::Host::reload();
}

QString TestEnv::useFreshPrefix()
{
    const QString fresh = root() + "/fresh-prefix";
    qputenv("QUORVELLE_PREFIX", fresh.toLocal8Bit());
    // The first reload makes the platform take up the new prefix before the program folder is
    // written to host.ini; the second makes it read that value.
    platform::Host::reload();
    const QString program = root() + "/program";
    QDir().mkpath(program);
    platform::Host::setValue("Folders", "Program", program);
    platform::Host::reload();
    return fresh;
}

void TestEnv::setHostValue(const QString& section, const QString& key, const QString& value)
{
    platform::Host::setValue(section, key, value);
    platform::Host::reload();
}

QString TestEnv::hostPath(const QString& windowsPath) const
{
    const QString path = platform::toHostPath(windowsPath);
    // An unmapped path becomes a non-fatal failure. The empty path is still returned, so the
    // callers below act on it.
    if (path.isEmpty()) {
        ADD_FAILURE() << "not a mapped Windows path: " << windowsPath.toStdString();
    }
    return path;
}

void TestEnv::writeFile(const QString& windowsPath, const QByteArray& bytes) const
{
    writeText(hostPath(windowsPath), bytes);
}

QByteArray TestEnv::readFile(const QString& windowsPath) const
{
    QFile file(hostPath(windowsPath));
    if (!file.open(QIODevice::ReadOnly)) {
        // Returns empty when the file cannot be opened, the same result as an empty file.
        return {};
    }
    return file.readAll();
}

void TestEnv::makeFolder(const QString& windowsPath) const
{
    QDir().mkpath(hostPath(windowsPath));
}

bool TestEnv::exists(const QString& windowsPath) const
{
    const QFileInfo info(hostPath(windowsPath));
    // isSymLink makes a link whose target is missing count as existing.
    return info.exists() || info.isSymLink();
}

QString TestEnv::programFile(const QString& name) const
{
    return root() + "/drives/C/Program/" + name;
}

QString TestEnv::commandLog() const
{
    QFile file(root() + "/commands.log");
    if (!file.open(QIODevice::ReadOnly)) {
        // Returns empty when no session command has run yet, since the recorder has not created
        // the log.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace testsupport
