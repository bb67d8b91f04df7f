#pragma once

// Firefox profiles as today's Firefox leaves them, and a process of the
// test that holds one as a running Firefox does.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/types.h>

namespace testsupport {

class TestEnv;

// The roaming and local Firefox folders of the sandbox's "[Folders]"
// ("...\Mozilla\Firefox\").
QString roamingFirefoxFolder();
QString localFirefoxFolder();

// What seedTodaysFirefoxProfile writes, in bytes.
struct TodaysProfileSizes
{
    qint64 cache = 0;       // "cache2" (local)
    qint64 cookies = 0;     // "cookies.sqlite" with "-wal" and "-shm"
    qint64 formHistory = 0; // "formhistory.sqlite" with "-wal" and "-shm"
};
TodaysProfileSizes todaysFirefoxProfileSizes();

// A profile of today's Firefox under path (relative to the Firefox folders,
// "\"-ended): its cache in "cache2" of the local folder beside a
// "startupCache", and in the roaming folder its cookies and form history
// databases with their write-ahead logs, "places.sqlite" (history and
// bookmarks) with its log, and "prefs.js".
TodaysProfileSizes seedTodaysFirefoxProfile(const TestEnv& env, const QString& path);
// The same in the given roaming and local profile folders (full Windows
// paths, "\"-ended; one folder for both when the profile keeps its cache in
// its own folder).
TodaysProfileSizes seedTodaysFirefoxProfile(const TestEnv& env, const QString& roaming, const QString& local);

// The files of that profile that no cleaning may touch.
QStringList keptFirefoxFiles(const QString& path);
QStringList keptFirefoxFiles(const QString& roaming, const QString& local);

// The files of that profile that a cleaning of all its data deletes.
QStringList cleanedFirefoxFiles(const QString& roaming, const QString& local);

// A profile of today's Firefox in one of the places where Firefox keeps
// them on this host: its name, its profile and cache folders on the host,
// and those by their Windows paths ("\"-ended) through the drive map of the
// moment.
struct PlacedFirefoxProfile
{
    QString place;
    QString name;
    QString hostRoaming;
    QString hostLocal;

    QString roaming() const;
    QString local() const;
    // cleanedFirefoxFiles and keptFirefoxFiles of the profile.
    QStringList cleanedFiles() const;
    QStringList keptFiles() const;
};

// Today's Firefox as a new user of this host has it under the host folder
// home (the sandbox's HOME), written on the host before any prefix sees it,
// with one profile in each place Firefox may keep one, each seeded as
// seedTodaysFirefoxProfile does:
//   - "xdg": ~/.config/mozilla/firefox holds profiles.ini, installs.ini and
//     the profile, its cache in ~/.cache/mozilla/firefox (no ~/.mozilla);
//   - "absolute": a profile of that profiles.ini with "IsRelative=0" and the
//     host folder ~/absprof, which holds its cache too;
//   - "snap": ~/snap/firefox/common/.mozilla/firefox, its cache in
//     ~/snap/firefox/common/.cache/mozilla/firefox;
//   - "flatpak": ~/.var/app/org.mozilla.firefox/.mozilla/firefox, its
//     cache in ~/.var/app/org.mozilla.firefox/cache/mozilla/firefox.
QList<PlacedFirefoxProfile> seedFirefoxInEveryPlace(const QString& home);
// Writes the profiles' files again.
void seedFirefoxProfiles(const QList<PlacedFirefoxProfile>& profiles);

// Holds a profile as a running Firefox on Linux does: a record lock (fcntl,
// F_SETLK of a write lock on the whole file) on the profile's ".parentlock",
// taken by a child process and held until the object is destroyed.
class ProfileLock
{
public:
    // Locks hostFolder/.parentlock (created when missing).
    explicit ProfileLock(const QByteArray& hostFolder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // True once the child holds the lock.
    bool held() const { return m_held; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

// The pid of a process that has ended (and been reaped): no process has it,
// until the system gives it out again.
pid_t endedProcess();

} // namespace testsupport
