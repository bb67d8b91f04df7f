#include "platform/Host.h"

#include "platform/AppDataFolders.h"
#include "platform/IniDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <optional>

namespace platform::Host {

namespace {

struct State
{
    std::mutex mutex;
    std::optional<QString> prefix;
    std::optional<IniDocument> hostIni;
    std::atomic<quint64> generation{1};
};

State& state()
{
    static State s;
    return s;
}

QString computePrefix()
{
    const QString explicitPrefix = qEnvironmentVariable("QUORVELLE_PREFIX");
    if (!explicitPrefix.isEmpty()) {
        return QDir::cleanPath(QDir(explicitPrefix).absolutePath());
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir::cleanPath(config + QStringLiteral("/quorvelle"));
}

QString executableFolder()
{
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The defaults of a new host.ini. [Drives] starts with "/" as C:; the drive
// map adds the host's other mounts (ScanMounts=1).
IniDocument defaultHostIni(const QString& prefix)
{
    IniDocument doc;
    doc.setValue(QStringLiteral("Drives"), QStringLiteral("C"), QStringLiteral("/"));

    const QString exeFolder = executableFolder();
    const QFileInfo exeInfo(exeFolder);
    const QString program = (!exeFolder.isEmpty() && exeInfo.isDir() && exeInfo.isWritable())
                                ? exeFolder
                                : prefix + QStringLiteral("/program");
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        temp = QStringLiteral("/tmp");
    }
    const QString folders = QStringLiteral("Folders");
    doc.setValue(folders, QStringLiteral("Program"), QDir::cleanPath(program));
    doc.setValue(folders, QStringLiteral("Windows"), prefix + QStringLiteral("/windows"));
    doc.setValue(folders, QStringLiteral("System"), prefix + QStringLiteral("/windows/system32"));
    doc.setValue(folders, QStringLiteral("Temp"), QDir::cleanPath(temp));
    doc.setValue(folders, QStringLiteral("AppData"), defaultAppDataFolder(prefix));
    doc.setValue(folders, QStringLiteral("LocalAppData"), defaultLocalAppDataFolder(prefix));
    doc.setValue(folders, QStringLiteral("Personal"), QDir::homePath());

    const QString programs = QStringLiteral("Programs");
    doc.setValue(programs, QStringLiteral("explorer"), QStringLiteral("xdg-open"));
    doc.setValue(programs, QStringLiteral("notepad.exe"), QStringLiteral("xdg-open"));

    const QString commands = QStringLiteral("Commands");
    doc.setValue(commands, QStringLiteral("Logoff"), QStringLiteral("loginctl terminate-session ${XDG_SESSION_ID}"));
    doc.setValue(commands, QStringLiteral("Shutdown"), QStringLiteral("systemctl poweroff"));
    doc.setValue(commands, QStringLiteral("Reboot"), QStringLiteral("systemctl reboot"));

    const QString host = QStringLiteral("Host");
    doc.setValue(host, QStringLiteral("Platform"), QStringLiteral("NT"));
    doc.setValue(host, QStringLiteral("ComputerName"), QString());
    doc.setValue(host, QStringLiteral("ScanMounts"), QStringLiteral("1"));
    doc.setValue(host, QStringLiteral("MailslotPort"), QStringLiteral("138"));
    doc.setValue(host, QStringLiteral("DriveTimeout"), QStringLiteral("2000"));
    return doc;
}

// Caller holds the mutex.
const QString& prefixLocked(State& s)
{
    if (!s.prefix) {
        s.prefix = computePrefix();
        QDir().mkpath(*s.prefix);
    }
    return *s.prefix;
}

IniDocument& hostIniLocked(State& s)
{
    if (!s.hostIni) {
        const QString prefix = prefixLocked(s);
        const QString path = prefix + QStringLiteral("/host.ini");
        IniDocument doc;
        if (QFileInfo::exists(path)) {
            doc.load(path);
        } else {
            doc = defaultHostIni(prefix);
            doc.save(path);
            QDir().mkpath(QDir::fromNativeSeparators(doc.value(QStringLiteral("Folders"), QStringLiteral("System"))));
            QDir().mkpath(doc.value(QStringLiteral("Folders"), QStringLiteral("Program")));
            createDefaultAppDataFolders(prefix);
        }
        s.hostIni = std::move(doc);
    }
    return *s.hostIni;
}

} // namespace

QString prefix()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return prefixLocked(s);
}

QString hostIniPath()
{
    return prefix() + QStringLiteral("/host.ini");
}

QString value(const QString& section, const QString& key, const QString& defaultValue)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return hostIniLocked(s).value(section, key, defaultValue);
}

QStringList keys(const QString& section)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return hostIniLocked(s).keys(section);
}

bool setValue(const QString& section, const QString& key, const QString& value)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    IniDocument& doc = hostIniLocked(s);
    doc.setValue(section, key, value);
    ++s.generation;
    return doc.save(prefixLocked(s) + QStringLiteral("/host.ini"));
}

bool removeKey(const QString& section, const QString& key)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    IniDocument& doc = hostIniLocked(s);
    doc.removeKey(section, key);
    ++s.generation;
    return doc.save(prefixLocked(s) + QStringLiteral("/host.ini"));
}

quint64 generation()
{
    return state().generation.load();
}

void reload()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.prefix.reset();
    s.hostIni.reset();
    ++s.generation;
}

} // namespace platform::Host
