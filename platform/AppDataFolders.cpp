#include "platform/AppDataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

void linkFolder(const QString& folder, const QString& target)
{
    QDir().mkpath(folder + QStringLiteral("/Mozilla"));
    const QString link = folder + QStringLiteral("/Mozilla/Firefox");
    if (!QFileInfo(link).isSymLink() && !QFileInfo::exists(link)) {
        QFile::link(target, link);
    }
}

} // namespace

QString defaultAppDataFolder(const QString& prefix)
{
    return prefix + QStringLiteral("/appdata");
}

QString defaultLocalAppDataFolder(const QString& prefix)
{
    return prefix + QStringLiteral("/localappdata");
}

void createDefaultAppDataFolders(const QString& prefix)
{
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheHome.isEmpty()) {
        cacheHome = QDir::homePath() + QStringLiteral("/.cache");
    }
    linkFolder(defaultAppDataFolder(prefix), QDir::homePath() + QStringLiteral("/.mozilla/firefox"));
    linkFolder(defaultLocalAppDataFolder(prefix), QDir::cleanPath(cacheHome) + QStringLiteral("/mozilla/firefox"));
}

} // namespace platform
