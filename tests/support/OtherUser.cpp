/*
 * Runs work as a uid that has no account, either as one shell command through setpriv or as a
 * forked child that renames files in a loop. The constructor settles availability once: the
 * process must be root, setpriv must be on the path and a free uid must exist. Otherwise
 * m_skipReason is set, and run and startRenaming do nothing. Forked children are kept in
 * m_children until stop, which the destructor also calls.
 */
#include "tests/support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A uid no account has, so that nothing on the machine is its.
uid_t spareUid()
{
    // Returns the first uid in the range that has no passwd entry. A result of 0 means none was
    // found, and the constructor treats it as a skip because 0 is root.
    for (uid_t uid = 61017; uid < 62000; ++uid) {
        if (!::getpwuid(uid)) {
            return uid;
        }
    }
    return 0;
}

} // namespace

OtherUser::OtherUser()
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("becoming another user needs root");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        m_skipReason = QStringLiteral("setpriv (util-linux) is not installed");
        return;
    }
    m_uid = spareUid();
    if (m_uid == 0) {
        m_skipReason = QStringLiteral("no spare uid");
    }
}

OtherUser::~OtherUser()
{
    stop();
}

QStringList OtherUser::command(const QString& script, const QStringList& arguments) const
{
    const QString id = QString::number(m_uid);
    // setpriv sets the real and effective uid and gid to the spare id and clears supplementary
    // groups. The trailing "sh" becomes $0, so the arguments land in $1, $2 and so on.
    return QStringList{QStringLiteral("--reuid=") + id,
                       QStringLiteral("--regid=") + id,
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("/bin/sh"),
                       QStringLiteral("-c"),
                       script,
                       QStringLiteral("sh")} +
           arguments;
}

bool OtherUser::run(const QString& script, const QStringList& arguments) const
{
    if (!m_skipReason.isEmpty()) {
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("setpriv"), command(script, arguments));
    // Returns false on a 30-second timeout, a crash or a nonzero status. Forwarded channels put
    // the script's output into the test's own output.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void OtherUser::startRenaming(const QString& hostFolder, const QList<std::pair<QByteArray, QByteArray>>& renames)
{
    if (!m_skipReason.isEmpty()) {
        return;
    }
    // Everything the child needs is made before the fork: it only makes
    // system calls.
    const QByteArray folder = QFile::encodeName(hostFolder);
    std::vector<std::pair<const char*, const char*>> pairs;
    for (const auto& [from, to] : renames) {
        pairs.emplace_back(from.constData(), to.constData());
    }
    const uid_t uid = m_uid;
    const pid_t child = ::fork();
    if (child == 0) {
        // The order must be groups, then gid, then uid: once the uid is dropped, the process can
        // no longer change its groups or gid. Any failure ends the child with status 1 before the
        // loop starts.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0 ||
            ::chdir(folder.constData()) != 0) {
            ::_exit(1);
        }
        // This loop never returns; the child ends only when stop kills it. Rename failures are
        // ignored, so a pair whose source is missing is simply tried again next round.
        for (;;) {
            for (const auto& [from, to] : pairs) {
                ::rename(from, to);
            }
        }
    }
    // A failed fork returns a negative value and is not recorded, so stop has nothing to kill or
    // wait for.
    if (child > 0) {
        m_children << child;
    }
}

void OtherUser::stop()
{
    // SIGKILL cannot be caught, and waitpid reaps each child. Clearing the list makes a second
    // stop, such as the destructor's, do nothing.
    for (const pid_t child : m_children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    m_children.clear();
}

bool OtherUser::allowThrough(const QString& hostFolder)
{
    QString folder = QDir::cleanPath(hostFolder);
    // Climbs through the parents until reaching "/". For "/tmp/a/b" it handles /tmp/a/b, /tmp/a
    // and /tmp, and leaves / untouched. Only folders that lack the search bit for others are
    // changed, and their other mode bits are kept. Any stat or chmod failure returns false at
    // once.
    while (!folder.isEmpty() && folder != QLatin1String("/")) {
        struct stat st
        {};
        const QByteArray path = QFile::encodeName(folder);
        if (::stat(path.constData(), &st) != 0 ||
            (!(st.st_mode & S_IXOTH) && ::chmod(path.constData(), (st.st_mode & 07777) | S_IXOTH) != 0)) {
            return false;
        }
        folder = QFileInfo(folder).path();
    }
    return true;
}

} // namespace testsupport
