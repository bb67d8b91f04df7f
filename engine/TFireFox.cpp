#include "engine/TFireFox.h"

#include "core/IniFiles.h"
#include "core/Tools.h"
#include "platform/AppDataFolders.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString firefoxFolder(int csidl)
{
    return platform::includeTrailingBackslash(GetSpecialFolder(csidl)) + QStringLiteral("Mozilla\\Firefox\\");
}

} // namespace

// Today's Firefox keeps its cache in "cache2" of the local profile folder,
// its cookies and form history in SQLite databases; the older files stay in
// the lists. "places.sqlite" (history with the bookmarks) is never touched:
// history is "history.dat" only.
const QStringList TFireFox::CacheFolders = {QStringLiteral("Cache\\"), QStringLiteral("cache2\\")};
const QStringList TFireFox::CookieFiles = {QStringLiteral("cookies.txt"), QStringLiteral("cookies.sqlite")};
const QStringList TFireFox::HistoryFiles = {QStringLiteral("history.dat")};
const QStringList TFireFox::FormHistoryFiles = {QStringLiteral("formhistory.dat"),
                                                QStringLiteral("formhistory.sqlite")};

namespace {

bool isAbsolute(const TFireFoxProfile& profile)
{
    return !profile.IsRelative && profile.HostPath.startsWith(QLatin1Char('/'));
}

// The Windows path of a host folder that profiles.ini names. A ".." part is
// refused rather than resolved by its name: above a link it leads elsewhere.
QString absoluteFolder(const QString& hostPath)
{
    QStringList parts;
    for (const QString& part : hostPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return {};
        }
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return {};
    }
    const QString folder = platform::toWindowsPath(QLatin1Char('/') + parts.join(QLatin1Char('/')));
    return folder.isEmpty() ? folder : platform::includeTrailingBackslash(folder);
}

} // namespace

QString TFireFox::ProfileFolder(const QString& base, const TFireFoxProfile& profile)
{
    if (isAbsolute(profile)) {
        return absoluteFolder(profile.HostPath);
    }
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

TFireFox::Location TFireFox::locate(const TFireFoxProfile& profile) const
{
    Location location;
    if (profile.Install < 0 || profile.Install >= Info.Installs.size()) {
        return location;
    }
    const TFireFoxFolders& install = Info.Installs[profile.Install];
    location.roaming = ProfileFolder(install.Roaming, profile);
    if (location.roaming.isEmpty()) {
        return location;
    }
    if (isAbsolute(profile)) {
        // Firefox keeps such a profile's cache in the profile's own folder.
        location.roamingBase = platform::extractFilePath(platform::excludeTrailingBackslash(location.roaming));
    } else {
        location.roamingBase = install.Roaming;
        location.local = ProfileFolder(install.Local, profile);
        location.localBase = install.Local;
    }
    return location;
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
    profile.HostPath = profile.IsRelative ? QString() : ini.ReadString(section, QStringLiteral("Path"), QString());
    profile.Install = 0;
    return true;
}

void TFireFox::LoadProfiles(TFireFoxInfo& info)
{
    QList<TFireFoxFolders> candidates = {
        {firefoxFolder(platform::CsidlAppData), firefoxFolder(platform::CsidlLocalAppData)}};
    for (const platform::FirefoxFolders& package : platform::packagedFirefoxFolders()) {
        candidates.append({package.roaming, package.local});
    }
    const QString prefix = platform::Host::prefix();
    info.ProfileCount = -1;
    info.RoamingFolder.clear();
    info.LocalFolder.clear();
    info.Installs.clear();
    std::vector<platform::FolderIdentity> seen;
    qint32 count = 0;
    for (qsizetype c = 0; c < candidates.size(); ++c) {
        const QString roaming = candidates[c].Roaming;
        // The folder and its "profiles.ini" are read on a thread of their
        // own under the drive time-out while the window keeps its events: a
        // drive that does not answer reads as no Firefox.
        struct Read
        {
            bool exists = false;
            platform::FolderIdentity identity;
            std::unique_ptr<TIniFile> ini;
        };
        auto read = std::make_shared<Read>();
        const bool first = c == 0;
        const bool answered = platform::runOnDrive(roaming, [read, roaming, first, prefix](platform::WorkWatch& watch) {
            if (first) {
                // Firefox may have made its folder since the prefix was.
                platform::updateFirefoxLink(prefix);
            }
            read->exists = platform::directoryExists(roaming);
            watch.tick();
            if (read->exists) {
                platform::FolderResolver resolver;
                read->identity = resolver.openInside(roaming, roaming).identity();
                read->ini = OpenIniAt(roaming + QStringLiteral("profiles.ini"));
            }
        });
        if (!answered || !read->exists) {
            continue;
        }
        // A folder reached twice (the application-data link leads to a
        // package's folder) is read once.
        if (read->identity.known()) {
            if (std::find(seen.begin(), seen.end(), read->identity) != seen.end()) {
                continue;
            }
            seen.push_back(read->identity);
        }
        if (info.Installs.isEmpty()) {
            info.RoamingFolder = roaming;
            info.LocalFolder = candidates[c].Local;
        }
        const qint32 install = qint32(info.Installs.size());
        info.Installs.append(candidates[c]);
        for (qint32 i = 0;
             count < TFireFoxInfo::MaxProfiles && readProfile(*read->ini, i, info.Profiles[size_t(count)]); ++i) {
            info.Profiles[size_t(count++)].Install = install;
        }
        info.ProfileCount = count;
    }
}

void TFireFox::ReadProfileSizes(qint32 /*index*/, TFireFoxProfile& profile)
{
    profile.CacheSize = 0;
    profile.HistorySize = 0;
    profile.CookiesSize = 0;
    profile.FormHistorySize = 0;
    const Location where = locate(profile);
    const QString& roaming = where.roaming;
    if (roaming.isEmpty()) {
        return;
    }
    // Measured as Clean reaches it: from the Firefox folders without links.
    // A cache too deep to be walked whole (-1) adds nothing rather than a wrong total.
    const auto cacheSize = [](const QString& folder, const QString& base) {
        qint64 size = 0;
        for (const QString& cache : CacheFolders) {
            size += std::max<qint64>(GetFolderSize(folder + cache, true, base), 0);
        }
        return size;
    };
    profile.CacheSize = cacheSize(roaming, where.roamingBase);
    if (!where.local.isEmpty()) {
        profile.CacheSize += cacheSize(where.local, where.localBase);
    }
    // The profile's files, listed on a thread of their own under the drive
    // time-out while the window keeps its events.
    struct Listing
    {
        bool listed = false;
        std::vector<platform::FindData> files;
    };
    auto listing = std::make_shared<Listing>();
    const QString base = where.roamingBase;
    const bool answered = platform::runOnDrive(roaming, [listing, base, roaming](platform::WorkWatch&) {
        platform::FolderResolver resolver;
        const platform::OpenFolder folder = resolver.openInside(base, roaming);
        listing->listed = folder.listFiles(listing->files);
    });
    if (!answered || !listing->listed) {
        return;
    }
    const std::vector<platform::FindData>& files = listing->files;
    const auto sizeOf = [&](const QStringList& names) {
        QStringList all;
        for (const QString& name : names) {
            all << name;
            if (name.endsWith(QLatin1String(".sqlite"))) {
                all << name + QStringLiteral("-wal") << name + QStringLiteral("-shm");
            }
        }
        qint64 size = 0;
        for (const platform::FindData& file : files) {
            if (all.contains(file.name)) {
                size += file.size;
            }
        }
        return size;
    };
    profile.HistorySize = sizeOf(HistoryFiles);
    profile.CookiesSize = sizeOf(CookieFiles);
    profile.FormHistorySize = sizeOf(FormHistoryFiles);
}

void TFireFox::GetSizes(qint64& cache, qint64& cookies, qint64& history, qint64& formHistory)
{
    LoadProfiles(Info);
    cache = 0;
    cookies = 0;
    history = 0;
    formHistory = 0;
    QStringList measured;
    for (qint32 i = 0; i < Info.ProfileCount; ++i) {
        TFireFoxProfile& profile = Info.Profiles[size_t(i)];
        ReadProfileSizes(i, profile);
        // A profile that two Firefoxes list (an absolute one) counts once.
        const QString folder = locate(profile).roaming;
        if (!folder.isEmpty()) {
            if (measured.contains(folder)) {
                continue;
            }
            measured.append(folder);
        }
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

QStringList TFireFox::Clean(bool cache, bool cookies, bool history, bool formHistory)
{
    QStringList inUse;
    QStringList cleaned;
    LoadProfiles(Info);
    for (qint32 i = 0; i < Info.ProfileCount; ++i) {
        const TFireFoxProfile& profile = Info.Profiles[size_t(i)];
        // A profile path that leads out of the Firefox folders is not acted on.
        const Location where = locate(profile);
        const QString& roaming = where.roaming;
        const QString& local = where.local;
        if (roaming.isEmpty() || cleaned.contains(roaming)) {
            continue;
        }
        cleaned.append(roaming);
        // The profile folder, reached without links from its Firefox folder
        // (a profile folder, or a folder above it, that is a link leads out
        // of it) or, for a profile with a folder of its own, from the folder
        // above it, and each step in it, on a thread of their own under the
        // drive time-out while the window keeps its events: a drive that does
        // not answer leaves the profile as it is.
        struct Profile
        {
            platform::OpenFolder folder;
            bool inUse = false;
        };
        auto held = std::make_shared<Profile>();
        const QString base = where.roamingBase;
        const bool opened = platform::runOnDrive(roaming, [held, base, roaming](platform::WorkWatch& watch) {
            platform::FolderResolver resolver;
            held->folder = resolver.openInside(base, roaming);
            watch.tick();
            // A running Firefox has the profile's files open: deleting its
            // databases under it would lose or corrupt them.
            held->inUse = held->folder.isOpen() && platform::firefoxProfileInUse(held->folder);
        });
        if (!opened) {
            continue;
        }
        if (held->inUse) {
            inUse.append(profile.Name);
            continue;
        }
        if (cache) {
            for (const QString& cacheFolder : CacheFolders) {
                DeleteFolderFiles(roaming + cacheFolder + QStringLiteral("*.*"), true, false, where.roamingBase);
                if (!local.isEmpty()) {
                    DeleteFolderFiles(local + cacheFolder + QStringLiteral("*.*"), true, false, where.localBase);
                }
            }
        }
        QStringList doomed;
        if (cookies) {
            doomed += CookieFiles;
        }
        if (history) {
            doomed += HistoryFiles;
        }
        if (formHistory) {
            doomed += FormHistoryFiles;
        }
        if (!doomed.isEmpty()) {
            platform::runOnDrive(roaming, [held, doomed](platform::WorkWatch&) { deleteFiles(held->folder, doomed); });
        }
    }
    return inUse;
}

void TFireFox::deleteFiles(const platform::OpenFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        // The write-ahead log and shared memory of a database go with it,
        // never without it: a log left behind would be replayed into the
        // database that stays.
        if (name.endsWith(QLatin1String(".sqlite"))) {
            std::vector<platform::FindData> files;
            const bool present = folder.listFiles(files, name) && !files.empty();
            if (present && !folder.deleteFile(name)) {
                continue;
            }
            folder.deleteFile(name + QStringLiteral("-wal"));
            folder.deleteFile(name + QStringLiteral("-shm"));
        } else {
            folder.deleteFile(name);
        }
    }
}
