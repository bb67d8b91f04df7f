#include "tests/support/FirefoxProfiles.h"

#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QString roamingFirefoxFolder()
{
    return "C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\";
}

QString localFirefoxFolder()
{
    return "C:\\Users\\test\\AppData\\Local\\Mozilla\\Firefox\\";
}

TodaysProfileSizes seedTodaysFirefoxProfile(const TestEnv& env, const QString& path)
{
    const QString local = localFirefoxFolder() + path;
    const QString roaming = roamingFirefoxFolder() + path;
    env.writeFile(local + "cache2\\entries\\0A1B2C3D4E5F", QByteArray(1000, 'c'));
    env.writeFile(local + "cache2\\entries\\6A7B8C9D0E1F", QByteArray(2000, 'c'));
    env.writeFile(local + "cache2\\doomed\\1", QByteArray(10, 'c'));
    env.writeFile(local + "cache2\\index", QByteArray(300, 'i'));
    env.writeFile(roaming + "cookies.sqlite", QByteArray(100, 'k'));
    env.writeFile(roaming + "cookies.sqlite-wal", QByteArray(20, 'k'));
    env.writeFile(roaming + "cookies.sqlite-shm", QByteArray(3, 'k'));
    env.writeFile(roaming + "formhistory.sqlite", QByteArray(400, 'f'));
    env.writeFile(roaming + "formhistory.sqlite-wal", QByteArray(40, 'f'));
    env.writeFile(roaming + "formhistory.sqlite-shm", QByteArray(4, 'f'));
    for (const QString& kept : keptFirefoxFiles(path)) {
        env.writeFile(kept, QByteArray(500, 'p'));
    }
    return {1000 + 2000 + 10 + 300, 100 + 20 + 3, 400 + 40 + 4};
}

QStringList keptFirefoxFiles(const QString& path)
{
    const QString roaming = roamingFirefoxFolder() + path;
    return {roaming + "places.sqlite", roaming + "places.sqlite-wal", roaming + "prefs.js",
            localFirefoxFolder() + path + "startupCache\\scriptCache.bin"};
}

ProfileLock::ProfileLock(const QByteArray& hostFolder)
{
    const QByteArray path = hostFolder + "/.parentlock";
    int ready[2];
    int release[2];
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
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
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
    m_held = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

ProfileLock::~ProfileLock()
{
    if (m_release >= 0) {
        ::close(m_release);
    }
    if (m_pid > 0) {
        ::waitpid(m_pid, nullptr, 0);
    }
}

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
