#include "platform/KeptFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Renames without replacing an existing target; false with errno EEXIST
// when the target is there.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: a hard link fails on an existing name too.
    if (::link(from.constData(), to.constData()) != 0) {
        return false;
    }
    ::unlink(from.constData());
    return true;
}

// The kept files of hostPath by their number (".bad" is 1).
std::map<qint64, QString> keptFiles(const QString& hostPath)
{
    std::map<qint64, QString> kept;
    const QFileInfo info(hostPath);
    const QString base = info.fileName() + QStringLiteral(".bad");
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({base + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden)) {
        if (name == base) {
            kept.emplace(1, folder.filePath(name));
            continue;
        }
        if (!name.startsWith(base + QLatin1Char('.'))) {
            continue;
        }
        const QString digits = name.mid(base.size() + 1);
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n >= 2 && digits == QString::number(n)) {
            kept.emplace(n, folder.filePath(name));
        }
    }
    return kept;
}

struct Problems
{
    std::mutex mutex;
    QStringList texts;
    std::function<void()> listener;
};

Problems& problems()
{
    static Problems p;
    return p;
}

} // namespace

QString keepUnreadableFile(const QString& hostPath, int keep)
{
    const std::map<qint64, QString> before = keptFiles(hostPath);
    qint64 next = before.empty() ? 1 : before.rbegin()->first + 1;
    QString kept;
    for (int attempt = 0; attempt < 100 && kept.isEmpty(); ++attempt, ++next) {
        const QString name = hostPath + (next == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(next));
        if (renameNoReplace(QFile::encodeName(hostPath), QFile::encodeName(name))) {
            kept = name;
        } else if (errno != EEXIST) {
            return {};
        }
    }
    if (kept.isEmpty()) {
        return {};
    }
    // The newest few stay; the numbers only grow, so the lowest are the oldest.
    std::map<qint64, QString> now = keptFiles(hostPath);
    while (static_cast<int>(now.size()) > std::max(keep, 1)) {
        if (now.begin()->second != kept) {
            ::unlink(QFile::encodeName(now.begin()->second).constData());
        }
        now.erase(now.begin());
    }
    return kept;
}

void reportSettingsProblem(const QString& text)
{
    Problems& p = problems();
    std::function<void()> listener;
    {
        std::lock_guard lock(p.mutex);
        p.texts << text;
        listener = p.listener;
    }
    if (listener) {
        listener();
    } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

QStringList takeSettingsProblems()
{
    Problems& p = problems();
    std::lock_guard lock(p.mutex);
    return std::exchange(p.texts, {});
}

void setSettingsProblemListener(std::function<void()> listener)
{
    Problems& p = problems();
    std::lock_guard lock(p.mutex);
    p.listener = std::move(listener);
}

} // namespace platform
