/*
 * Seeds Firefox profiles for tests from one table of files, each with a size, a fill byte, a local
 * or roaming place and whether a full cleaning deletes it. The seeding functions write that table
 * either through the TestEnv by Windows path or straight onto the host for profiles placed where
 * Firefox keeps them. The kept and cleaned lists come from the same table, so what a test seeds
 * and what it expects cannot drift apart. ProfileLock and endedProcess fork child processes to
 * stand for a running Firefox and for a pid that no process has.
 */
#include "tests/support/FirefoxProfiles.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Both folders end in a backslash, so callers append a relative profile path directly.
QString roamingFirefoxFolder()
{
    return "C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\";
}

QString localFirefoxFolder()
{
    return "C:\\Users\\test\\AppData\\Local\\Mozilla\\Firefox\\";
}

namespace {

// The files of a profile of today's Firefox, by their place in the local or
// the roaming profile folder ("/"-separated), and whether a cleaning of all
// its data deletes them.
struct TodaysFile
{
    bool local;
    const char* name;
    qsizetype size;
    char fill;
    bool cleaned;
};

// The sizes add up per group: cache 1000+2000+10+300 = 3310, cookies 100+20+3 = 123 and form
// history 400+40+4 = 444. The startupCache file is local but is not counted as cache. Rows marked
// false are the ones that keptFirefoxFiles lists.
const TodaysFile TodaysFiles[] = {
    {true, "cache2/entries/0A1B2C3D4E5F", 1000, 'c', true},
    {true, "cache2/entries/6A7B8C9D0E1F", 2000, 'c', true},
    {true, "cache2/doomed/1", 10, 'c', true},
    {true, "cache2/index", 300, 'i', true},
    {false, "cookies.sqlite", 100, 'k', true},
    {false, "cookies.sqlite-wal", 20, 'k', true},
    {false, "cookies.sqlite-shm", 3, 'k', true},
    {false, "formhistory.sqlite", 400, 'f', true},
    {false, "formhistory.sqlite-wal", 40, 'f', true},
    {false, "formhistory.sqlite-shm", 4, 'f', true},
    {false, "places.sqlite", 500, 'p', false},
    {false, "places.sqlite-wal", 500, 'p', false},
    {false, "prefs.js", 500, 'p', false},
    {true, "startupCache/scriptCache.bin", 500, 'p', false},
};

// Keeps the rows whose cleaned flag matches and joins each name to its folder with backslashes, in
// table order. For example, the local "cache2/index" becomes local + "cache2\index".
QStringList todaysFiles(const QString& roaming, const QString& local, bool cleaned)
{
    QStringList files;
    for (const TodaysFile& file : TodaysFiles) {
        if (file.cleaned == cleaned) {
            files << (file.local ? local : roaming) + QString::fromLatin1(file.name).replace('/', '\\');
        }
    }
    return files;
}

// Creates the parent folders first. A failed open or a short write records a non-fatal gtest
// failure, and the test goes on.
void writeHostFile(const QString& hostPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << hostPath.toStdString();
    }
}

} // namespace

// These are sums of the table rows above, in the order cache, cookies, form history, so they must
// change whenever the table does.
TodaysProfileSizes todaysFirefoxProfileSizes()
{
    return {1000 + 2000 + 10 + 300, 100 + 20 + 3, 400 + 40 + 4};
}

TodaysProfileSizes seedTodaysFirefoxProfile(const TestEnv& env, const QString& path)
{
    // Puts the same relative path under both the roaming and the local Firefox folder.
    return seedTodaysFirefoxProfile(env, roamingFirefoxFolder() + path, localFirefoxFolder() + path);
}

TodaysProfileSizes seedTodaysFirefoxProfile(const TestEnv& env, const QString& roaming, const QString& local)
{
    for (const TodaysFile& file : TodaysFiles) {
        // Each file is written through the TestEnv by Windows path and consists of its size in
        // repeats of its fill byte.
        env.writeFile((file.local ? local : roaming) + QString::fromLatin1(file.name).replace('/', '\\'),
                      QByteArray(file.size, file.fill));
    }
    return todaysFirefoxProfileSizes();
}

QStringList keptFirefoxFiles(const QString& path)
{
    return keptFirefoxFiles(roamingFirefoxFolder() + path, localFirefoxFolder() + path);
}

QStringList keptFirefoxFiles(const QString& roaming, const QString& local)
{
    return todaysFiles(roaming, local, false);
}

QStringList cleanedFirefoxFiles(const QString& roaming, const QString& local)
{
    return todaysFiles(roaming, local, true);
}

// Converts the host folder to a Windows path through the platform's drive mapping and ends it with
// a backslash, the form the cleaned and kept lists expect.
QString PlacedFirefoxProfile::roaming() const
{
    return platform::includeTrailingBackslash(platform::toWindowsPath(hostRoaming));
}

QString PlacedFirefoxProfile::local() const
{
    return platform::includeTrailingBackslash(platform::toWindowsPath(hostLocal));
}

QStringList PlacedFirefoxProfile::cleanedFiles() const
{
    return cleanedFirefoxFiles(roaming(), local());
}

QStringList PlacedFirefoxProfile::keptFiles() const
{
    return keptFirefoxFiles(roaming(), local());
}

QList<PlacedFirefoxProfile> seedFirefoxInEveryPlace(const QString& home)
{
    const QString xdg = home + "/.config/mozilla/firefox";
    const QString snap = home + "/snap/firefox/common";
    const QString flatpak = home + "/.var/app/org.mozilla.firefox";
    // The "absolute" profile uses one host folder for both roaming and local data, so its cache
    // lands beside its databases.
    const QList<PlacedFirefoxProfile> profiles = {
        {"xdg", "default-release", xdg + "/abc.default-release", home + "/.cache/mozilla/firefox/abc.default-release"},
        {"absolute", "elsewhere", home + "/absprof", home + "/absprof"},
        {"snap", "snap-release", snap + "/.mozilla/firefox/snp.default", snap + "/.cache/mozilla/firefox/snp.default"},
        {"flatpak", "flatpak-release", flatpak + "/.mozilla/firefox/flt.default",
         flatpak + "/cache/mozilla/firefox/flt.default"},
    };
    // This profiles.ini lists "elsewhere" with IsRelative=0 and its full host path, beside the
    // relative default profile. The snap and flatpak places each get their own profiles.ini with a
    // single relative profile.
    writeHostFile(xdg + "/profiles.ini",
                  "[Profile1]\nName=elsewhere\nIsRelative=0\nPath=" + (home + "/absprof").toUtf8() +
                      "\n\n[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\nDefault=1\n\n"
                      "[General]\nStartWithLastProfile=1\nVersion=2\n");
    writeHostFile(xdg + "/installs.ini", "[4F96D1932A9F858E]\nDefault=abc.default-release\nLocked=1\n");
    writeHostFile(snap + "/.mozilla/firefox/profiles.ini",
                  "[Profile0]\nName=snap-release\nIsRelative=1\nPath=snp.default\n");
    writeHostFile(flatpak + "/.mozilla/firefox/profiles.ini",
                  "[Profile0]\nName=flatpak-release\nIsRelative=1\nPath=flt.default\n");
    // The ini files are written first, then every table file into each profile by host path with
    // "/" separators.
    seedFirefoxProfiles(profiles);
    return profiles;
}

void seedFirefoxProfiles(const QList<PlacedFirefoxProfile>& profiles)
{
    for (const PlacedFirefoxProfile& profile : profiles) {
        for (const TodaysFile& file : TodaysFiles) {
            writeHostFile((file.local ? profile.hostLocal : profile.hostRoaming) + '/' + file.name,
                          QByteArray(file.size, file.fill));
        }
    }
}

// The ready pipe carries one byte from child to parent saying whether the lock was taken. The
// parent keeps the release pipe's write end, and closing it makes the child's read return, so the
// child exits and its lock goes with it.
ProfileLock::ProfileLock(const QByteArray& hostFolder)
{
    const QByteArray path = hostFolder + "/.parentlock";
    int ready[2];
    int release[2];
    // If either pipe fails, the object has no child (pid -1) and is not held.
    if (::pipe(ready) != 0) {
        return;
    }
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // The child does only what is safe after a fork: it locks, says so,
        // and waits for the end of its pipe.
        ::close(ready[0]);
        ::close(release[1]);
        // A zeroed flock with l_len 0 covers the whole file, and O_CLOEXEC keeps the descriptor
        // out of any exec.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_SETLK does not wait: if another process already holds the file, the child reports 0 at
        // once.
        const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
        (void)::write(ready[1], &held, 1);
        char done = 0;
        (void)::read(release[0], &done, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char held = 0;
    // The lock counts as held only if the fork succeeded and the child wrote 1. After a failed
    // fork m_pid is negative, so the read is skipped.
    m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

// Closing the release end first lets the child's read return, so waitpid cannot block forever.
// Reaping the child then drops its lock before the destructor returns.
ProfileLock::~ProfileLock()
{
    if (m_release >= 0) {
        ::close(m_release);
    }
    if (m_pid > 0) {
        ::waitpid(m_pid, nullptr, 0);
    }
}

// Forks a child that exits at once and reaps it, then returns its pid. If the fork fails, it
// returns -1.
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    if (pid > 0) {
        ::waitpid(pid, nullptr, 0);
    }
    return pid;
}

} // namespace testsupport
