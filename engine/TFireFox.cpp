#include "engine/TFireFox.h"

#include "core/IniFiles.h"
#include "core/Tools.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <algorithm>
#include <vector>

namespace {

QString firefoxFolder(int csidl)
{
    return platform::includeTrailingBackslash(GetSpecialFolder(csidl)) + QStringLiteral("Mozilla\\Firefox\\");
}

} // namespace

QString TFireFox::ProfileFolder(const QString& base, const TFireFoxProfile& profile)
{
    if (base.isEmpty()) {
        return {};
    }
    if (profile.Path.contains(QLatin1Char(':'))) {
        return {};
    }
    QStringList parts;
    for (const QString& part : profile.Path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return {};
        }
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    QString folder = platform::includeTrailingBackslash(base);
    for (const QString& part : parts) {
        folder += part + QLatin1Char('\\');
    }
    return folder;
}

bool TFireFox::ReadProfile(const QString& folder, qint32 index, TFireFoxProfile& profile)
{
    const auto ini = OpenIniAt(folder + QStringLiteral("profiles.ini"));
    return readProfile(*ini, index, profile);
}

bool TFireFox::readProfile(const TIniFile& ini, qint32 index, TFireFoxProfile& profile)
{
    const QString section = QStringLiteral("Profile") + QString::number(index);
    if (!ini.SectionExists(section)) {
        return false;
    }
    profile.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("{neznámý název}"));
    QString path = ini.ReadString(section, QStringLiteral("Path"), QStringLiteral("{}"));
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    profile.Path = platform::includeTrailingBackslash(path);
    profile.IsRelative = ini.ReadBool(section, QStringLiteral("IsRelative"), false);
    return true;
}

void TFireFox::LoadProfiles(TFireFoxInfo& info)
{
    const QString roaming = firefoxFolder(platform::CsidlAppData);
    const QString local = firefoxFolder(platform::CsidlLocalAppData);
    if (!platform::directoryExists(roaming)) {
        info.ProfileCount = -1;
        info.RoamingFolder.clear();
        return;
    }
    info.RoamingFolder = roaming;
    info.LocalFolder = local;
    const auto ini = OpenIniAt(roaming + QStringLiteral("profiles.ini"));
    qint32 i = 0;
    while (i < TFireFoxInfo::MaxProfiles && readProfile(*ini, i, info.Profiles[size_t(i)])) {
        ++i;
    }
    info.ProfileCount = i;
}

void TFireFox::ReadProfileSizes(qint32 /*index*/, TFireFoxProfile& profile)
{
    profile.CacheSize = 0;
    profile.HistorySize = 0;
    profile.CookiesSize = 0;
    profile.FormHistorySize = 0;
    const QString roaming = ProfileFolder(Info.RoamingFolder, profile);
    const QString local = ProfileFolder(Info.LocalFolder, profile);
    if (roaming.isEmpty()) {
        return;
    }
    // Measured as Clean reaches it: from the Firefox folders without links.
    // A cache too deep to be walked whole (-1) adds nothing rather than a wrong total.
    const auto cacheSize = [](const QString& folder, const QString& base) {
        return std::max<qint64>(GetFolderSize(folder + QStringLiteral("Cache\\"), true, base), 0);
    };
    profile.CacheSize = cacheSize(roaming, Info.RoamingFolder);
    if (!local.isEmpty()) {
        profile.CacheSize += cacheSize(local, Info.LocalFolder);
    }
    platform::FolderResolver resolver;
    const platform::OpenFolder folder = resolver.openInside(Info.RoamingFolder, roaming);
    const auto fileSize = [&](const QString& name) {
        std::vector<platform::FindData> files;
        return folder.listFiles(files, name) && !files.empty() ? files.front().size : qint64(0);
    };
    profile.HistorySize = fileSize(QStringLiteral("history.dat"));
    profile.CookiesSize = fileSize(QStringLiteral("cookies.txt"));
    profile.FormHistorySize = fileSize(QStringLiteral("formhistory.dat"));
}

void TFireFox::GetSizes(qint64& cache, qint64& cookies, qint64& history, qint64& formHistory)
{
    LoadProfiles(Info);
    cache = 0;
    cookies = 0;
    history = 0;
    formHistory = 0;
    for (qint32 i = 0; i < Info.ProfileCount; ++i) {
        TFireFoxProfile& profile = Info.Profiles[size_t(i)];
        ReadProfileSizes(i, profile);
        cache += profile.CacheSize;
        cookies += profile.CookiesSize;
        history += profile.HistorySize;
        formHistory += profile.FormHistorySize;
    }
}

qint64 TFireFox::GetTotalSize()
{
    qint64 cache = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    qint64 formHistory = 0;
    GetSizes(cache, cookies, history, formHistory);
    return cache + cookies + history + formHistory;
}

void TFireFox::Clean(bool cache, bool cookies, bool history, bool formHistory)
{
    LoadProfiles(Info);
    for (qint32 i = 0; i < Info.ProfileCount; ++i) {
        const TFireFoxProfile& profile = Info.Profiles[size_t(i)];
        // A profile path that leads out of the Firefox folders is not acted on.
        const QString roaming = ProfileFolder(Info.RoamingFolder, profile);
        const QString local = ProfileFolder(Info.LocalFolder, profile);
        if (roaming.isEmpty()) {
            continue;
        }
        // Reached from the Firefox folders without links: a profile folder,
        // or a folder above it, that is a link leads out of them.
        if (cache) {
            DeleteFolderFiles(roaming + QStringLiteral("Cache\\*.*"), true, false, Info.RoamingFolder);
            if (!local.isEmpty()) {
                DeleteFolderFiles(local + QStringLiteral("Cache\\*.*"), true, false, Info.LocalFolder);
            }
        }
        platform::FolderResolver resolver;
        const platform::OpenFolder folder = resolver.openInside(Info.RoamingFolder, roaming);
        if (cookies) {
            folder.deleteFile(QStringLiteral("cookies.txt"));
        }
        if (history) {
            folder.deleteFile(QStringLiteral("history.dat"));
        }
        if (formHistory) {
            folder.deleteFile(QStringLiteral("formhistory.dat"));
        }
    }
}
