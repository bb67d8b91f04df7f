#pragma once

// Another user of the machine, for the hostile cases where someone else
// plants a link or swaps a folder: a spare uid that owns nothing, reached
// with setpriv. Becoming another user needs root: without it skipReason()
// says why, for GTEST_SKIP. What runs in the background ends with the
// object.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include <sys/types.h>

namespace testsupport {

class OtherUser
{
public:
    OtherUser();
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // Empty when the other user is available; otherwise why not.
    QString skipReason() const { return m_skipReason; }
    uid_t uid() const { return m_uid; }

    // Runs a shell command as the other user and waits for it; true when it
    // ended with status 0. The arguments are the shell's $1, $2, ...
    bool run(const QString& command, const QStringList& arguments = {}) const;
    // As the other user, in the folder, renames each pair (from, to) in turn,
    // over and over as fast as it can, ignoring failures, until stopped: a
    // child process that drops to that user.
    void startRenaming(const QString& hostFolder, const QList<std::pair<QByteArray, QByteArray>>& renames);
    // Ends what was started in the background.
    void stop();

    // Lets the other user enter the folder and every folder above it (adds
    // the search permission for others), as on a machine where homes and
    // shared folders are reachable.
    static bool allowThrough(const QString& hostFolder);

private:
    QStringList command(const QString& script, const QStringList& arguments) const;

    uid_t m_uid = 0;
    QString m_skipReason;
    QList<pid_t> m_children;
};

} // namespace testsupport
