#include "engine/TFireFox.h"

#include "core/IniFiles.h"
#include "core/Tools.h"
#include "platform/AppDataFolders.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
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
    // The folder and its "profiles.ini" are read on a thread of their own
    // under the drive time-out while the window keeps its events: a drive
    // that does not answer reads as no Firefox.
    struct Read
    {
        bool exists = false;
        std::unique_ptr<TIniFile> ini;
    };
    auto read = std::make_shared<Read>();
    const bool answered = platform::runOnDrive(roaming, [read, roaming](platform::WorkWatch& watch) {
        read->exists = platform::directoryExists(roaming);
        watch.tick();
        if (read->exists) {
            read->ini = OpenIniAt(roaming + QStringLiteral("profiles.ini"));
        }
    });
    if (!answered || !read->exists) {
        info.ProfileCount = -1;
        info.RoamingFolder.clear();
        return;
    }
    info.RoamingFolder = roaming;
    info.LocalFolder = local;
    const std::unique_ptr<TIniFile>& ini = read->ini;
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
        qint64 size = 0;
        for (const QString& cache : CacheFolders) {
            size += std::max<qint64>(GetFolderSize(folder + cache, true, base), 0);
        }
        return size;
    };
    profile.CacheSize = cacheSize(roaming, Info.RoamingFolder);
    if (!local.isEmpty()) {
        profile.CacheSize += cacheSize(local, Info.LocalFolder);
    }
    // The profile's files, listed on a thread of their own under the drive
    // time-out while the window keeps its events.
    struct Listing
    {
        bool listed = false;
        std::vector<platform::FindData> files;
    };
    auto listing = std::make_shared<Listing>();
    const QString base = Info.RoamingFolder;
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

QStringList TFireFox::Clean(bool cache, bool cookies, bool history, bool formHistory)
{
    QStringList inUse;
    LoadProfiles(Info);
    for (qint32 i = 0; i < Info.ProfileCount; ++i) {
        const TFireFoxProfile& profile = Info.Profiles[size_t(i)];
        // A profile path that leads out of the Firefox folders is not acted on.
        const QString roaming = ProfileFolder(Info.RoamingFolder, profile);
        const QString local = ProfileFolder(Info.LocalFolder, profile);
        if (roaming.isEmpty()) {
            continue;
        }
        // The profile folder, reached from the Firefox folders without links
        // (a profile folder, or a folder above it, that is a link leads out
        // of them), and each step in it, on a thread of their own under the
        // drive time-out while the window keeps its events: a drive that does
        // not answer leaves the profile as it is.
        struct Profile
        {
            platform::OpenFolder folder;
            bool inUse = false;
        };
        auto held = std::make_shared<Profile>();
        const QString base = Info.RoamingFolder;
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
                DeleteFolderFiles(roaming + cacheFolder + QStringLiteral("*.*"), true, false, Info.RoamingFolder);
                if (!local.isEmpty()) {
                    DeleteFolderFiles(local + cacheFolder + QStringLiteral("*.*"), true, false, Info.LocalFolder);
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
