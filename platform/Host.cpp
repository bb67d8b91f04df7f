/*
 * Keeps one process-wide State behind a mutex: the prefix folder, the parsed host.ini and a read
 * problem, each filled lazily on first use under the lock. Readers go through hostIniLocked, which
 * on its first call creates, reads or replaces host.ini and records a Czech message for the user.
 * Writers go through changeHostIni, which rereads the file, applies the change, saves it, and only
 * then swaps the cached document. The generation counter rises after each saved change and each
 * reload. Functions whose names end in Locked require the caller to hold the mutex.
 */
#include "platform/Host.h"

#include "platform/AppDataFolders.h"
#include "platform/IniDocument.h"
#include "platform/KeptFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <optional>

#include <cstdio>

namespace platform::Host {

namespace {

struct State
{
    std::mutex mutex;
    std::optional<QString> prefix;
    std::optional<IniDocument> hostIni;
    QString problem; // what went wrong when host.ini was read, for the start-up box
    // Atomic so that generation() can read it without taking the mutex; writers raise it while
    // they hold the lock.
    std::atomic<quint64> generation{1};
};

State& state()
{
    // A function-local static, built on the first call; C++ guarantees that this initialisation
    // runs once, even when threads race to it.
    static State s;
    return s;
}

QString computePrefix()
{
    const QString explicitPrefix = qEnvironmentVariable("QUORVELLE_PREFIX");
    if (!explicitPrefix.isEmpty()) {
        // A relative prefix is made absolute against the current folder: QUORVELLE_PREFIX=data run
        // from /home/u gives /home/u/data.
        return QDir::cleanPath(QDir(explicitPrefix).absolutePath());
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    // For example, with no XDG_CONFIG_HOME and a home of /home/u, this gives
    // /home/u/.config/quorvelle.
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
    // The executable's folder is chosen only when it is an existing, writable folder; otherwise
    // the settings go under the prefix.
    const QString program = (!exeFolder.isEmpty() && exeInfo.isDir() && exeInfo.isWritable())
                                ? exeFolder
                                : prefix + QStringLiteral("/program");
    QString temp = qEnvironmentVariable("TMPDIR");
    // A TMPDIR that is unset or is not an existing folder falls back to /tmp.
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
    // ComputerName is written empty, so the key shows in the file while computerName falls back to
    // the host name.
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
        // The folder is made whenever the prefix is computed, which is the first use and the first
        // use after reload().
        QDir().mkpath(*s.prefix);
    }
    return *s.prefix;
}

// Reads host.ini into doc. False when the file cannot be read or is no map
// of the Windows view at all: empty, binary, or without any of its sections.
bool readHostIni(const QString& path, IniDocument& doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error and a parse failure both count as an unreadable file.
    if (file.error() != QFileDevice::NoError || !doc.parse(bytes)) {
        return false;
    }
    for (const QString& section : doc.sections()) {
        // One recognised section is enough, matched without regard to case: a file holding only
        // "[Drive D]" is accepted, one holding only "[Misc]" is not.
        for (const char* known : {"Drives", "Folders", "Host", "Programs", "Commands"}) {
            if (section.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        if (section.startsWith(QLatin1String("Drive "), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

IniDocument newHostIni(State& s, const QString& prefix, const QString& path)
{
    IniDocument doc = defaultHostIni(prefix);
    // A failed save does not stop start-up: the defaults are still used in memory, and the folders
    // below are still made.
    if (!doc.save(path)) {
        s.problem = QStringLiteral("Soubor %1 nelze uložit. Změny mapy jednotek a složek se neuloží; uvolněte "
                                   "místo na disku nebo povolte zápis do složky %2.")
                        .arg(path, prefix);
    }
    // fromNativeSeparators turns any backslashes in the System value into slashes before the
    // folder is made.
    QDir().mkpath(QDir::fromNativeSeparators(doc.value(QStringLiteral("Folders"), QStringLiteral("System"))));
    QDir().mkpath(doc.value(QStringLiteral("Folders"), QStringLiteral("Program")));
    createDefaultAppDataFolders(prefix);
    return doc;
}

IniDocument& hostIniLocked(State& s)
{
    if (!s.hostIni) {
        const QString prefix = prefixLocked(s);
        const QString path = prefix + QStringLiteral("/host.ini");
        IniDocument doc;
        // A missing file gets the defaults written to disk; a file that exists but cannot be read
        // is left untouched, and the defaults are held only in memory.
        if (!QFileInfo::exists(path)) {
            doc = newHostIni(s, prefix, path);
        } else if (!QFileInfo(path).isReadable()) {
            doc = defaultHostIni(prefix);
            s.problem = QStringLiteral("Soubor %1 nelze přečíst. Program použije výchozí nastavení; povolte čtení "
                                       "souboru a spusťte program znovu.")
                            .arg(path);
        } else if (!readHostIni(path, doc)) {
            // A file that is no map is kept for the user and replaced by the
            // defaults; an earlier kept file is not replaced.
            const QString bad = keepUnreadableFile(path);
            // An empty name means the file could not be kept; it is then left in place and the
            // defaults are held only in memory.
            if (!bad.isEmpty()) {
                doc = newHostIni(s, prefix, path);
                // A save failure already recorded by newHostIni is kept in preference to this
                // message.
                if (s.problem.isEmpty()) {
                    s.problem = QStringLiteral("Soubor %1 není čitelná mapa jednotek a složek. Byl uschován jako %2 "
                                               "a nahrazen výchozím nastavením. Své úpravy do nového souboru "
                                               "přeneste ručně.")
                                    .arg(path, bad);
                }
            } else {
                doc = defaultHostIni(prefix);
                s.problem = QStringLiteral("Soubor %1 není čitelná mapa jednotek a složek a nelze jej uschovat. "
                                           "Program použije výchozí nastavení; opravte nebo smažte soubor ručně.")
                                .arg(path);
            }
        }
        s.hostIni = std::move(doc);
    }
    return *s.hostIni;
}

// A change to host.ini starts from the file as it is now, so that what the
// user wrote into it while the program runs stays.
template <typename Change>
bool changeHostIni(Change change)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    IniDocument& doc = hostIniLocked(s);
    const QString path = prefixLocked(s) + QStringLiteral("/host.ini");
    const QFileInfo info(path);
    if (info.exists() && !info.isReadable()) {
        // What the file holds is unknown: it is not written over.
        return false;
    }
    IniDocument current;
    // If the file is missing or is no map, the change is applied to the cached document, so the
    // file is rewritten from the cache.
    if (!readHostIni(path, current)) {
        current = doc;
    }
    change(current);
    // The cache is replaced only after a successful save, so a failed write leaves both the cache
    // and the generation unchanged.
    if (!current.save(path)) {
        // Not saved is not changed: the map stays as the file has it.
        return false;
    }
    doc = std::move(current);
    ++s.generation;
    return true;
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
    return changeHostIni([&](IniDocument& doc) { doc.setValue(section, key, value); });
}

bool removeKey(const QString& section, const QString& key)
{
    return changeHostIni([&](IniDocument& doc) { doc.removeKey(section, key); });
}

QString readProblem()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Called for its side effect: the first reading of host.ini sets the problem before it is
    // returned.
    hostIniLocked(s);
    return s.problem;
}

quint64 generation()
{
    // Takes no lock; a change saved at the same moment may or may not be seen yet.
    return state().generation.load();
}

void reload()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Clearing the prefix makes the next call reread the environment; raising the generation tells
    // drive-map caches to rebuild.
    s.prefix.reset();
    s.hostIni.reset();
    s.problem.clear();
    ++s.generation;
}

} // namespace platform::Host
