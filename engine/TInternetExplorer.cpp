#include "engine/TInternetExplorer.h"

#include "core/Tools.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>

namespace {

// The entry's time as the day-count timestamp of its UTC fields: the cache
// keeps its times in UTC and they are shown without a time-zone conversion.
TDateTime cacheTime(const QDateTime& utc)
{
    if (!utc.isValid()) {
        return 0;
    }
    const QDateTime fields = utc.toUTC();
    return double(QDate(1899, 12, 30).daysTo(fields.date())) + fields.time().msecsSinceStartOfDay() / 86400000.0;
}

void fillRecord(TCacheRecord& rec, const platform::UrlCacheEntryInfo& info)
{
    rec.LocalFile = info.localFileName;
    rec.Extension = info.fileExtension;
    rec.Url = info.sourceUrlName;
    TInternetExplorer::SplitUrl(rec.Url, rec.Kind, rec.Address, rec.User);
    rec.Size = info.sizeLow;
}

// An existing folder named by an absolute path, not a whole drive.
bool isCleanableFolder(const QString& folder)
{
    if (folder.size() < 4 || !folder.at(0).isLetter() || folder.at(1) != QLatin1Char(':') ||
        folder.at(2) != QLatin1Char('\\')) {
        return false;
    }
    // Asked under the drive time-out: a drive that does not answer is no
    // folder to clean.
    auto exists = std::make_shared<bool>(false);
    return platform::runOnDrive(
               folder, [exists, folder](platform::WorkWatch&) { *exists = platform::directoryExists(folder); }) &&
           *exists;
}

} // namespace

TInternetExplorer::~TInternetExplorer()
{
    FindClose();
}

void TInternetExplorer::FindFirst(TCacheRecord& rec)
{
    FindClose();
    BufferSize = 0;
    platform::findFirstUrlCacheEntry(QString(), nullptr, BufferSize);
    platform::UrlCacheEntryInfo info;
    FindHandle = platform::findFirstUrlCacheEntry(QString(), &info, BufferSize);
    if (FindHandle > 0) {
        fillRecord(rec, info);
        rec.Date = cacheTime(info.lastModifiedTime);
        return;
    }
    rec.Url.clear();
    rec.Address.clear();
    rec.User.clear();
    rec.Kind = ceEnd;
    rec.Size = 0;
    rec.Date = -1.0;
}

void TInternetExplorer::FindNext(TCacheRecord& rec)
{
    BufferSize = 0;
    platform::findNextUrlCacheEntry(FindHandle, nullptr, BufferSize);
    LastError = platform::lastError();
    if (LastError != platform::ErrorInsufficientBuffer) {
        rec.Kind = ceEnd;
        return;
    }
    platform::UrlCacheEntryInfo info;
    if (platform::findNextUrlCacheEntry(FindHandle, &info, BufferSize)) {
        fillRecord(rec, info);
        rec.Date = cacheTime(info.lastSyncTime);
        return;
    }
    rec.Url.clear();
    rec.Kind = ceError;
    rec.Address.clear();
    rec.User.clear();
    rec.Size = 0;
    rec.Date = 0;
}

bool TInternetExplorer::FindClose()
{
    const bool closed = FindHandle <= 0 || platform::findCloseUrlCache(FindHandle);
    FindHandle = 0;
    return closed;
}

void TInternetExplorer::SplitUrl(const QString& url, quint8& kind, QString& address, QString& user)
{
    // Positions as the 1-based text functions give them: c is 0 without a ":".
    const qsizetype c = url.indexOf(QLatin1Char(':')) + 1;
    const QString prefix = url.left(c);
    kind = ceFile;
    if (prefix == QLatin1String("Cookie:")) {
        kind = ceCookie;
    } else if (prefix == QLatin1String("Visited:")) {
        kind = ceHistory;
    }
    if (kind == ceFile) {
        user.clear();
        address = url.mid(c + 2);
        return;
    }
    const qsizetype a = url.indexOf(QLatin1Char('@')) + 1;
    if (a == 0) {
        user.clear();
        address = url;
        return;
    }
    user = url.mid(c, a - c);
    address = url.mid(a);
}

template <typename Visit>
bool TInternetExplorer::walk(Visit visit)
{
    TCacheRecord rec;
    FindFirst(rec);
    if (rec.Kind != ceEnd) {
        if (rec.Kind != ceError) {
            visit(rec);
        }
        for (;;) {
            FindNext(rec);
            if (LastError == platform::ErrorNoMoreItems || rec.Kind == ceEnd) {
                break;
            }
            if (rec.Kind != ceError) {
                visit(rec);
            }
        }
    }
    return FindClose();
}

void TInternetExplorer::GetSizes(qint64& cache, qint64& cookies, qint64& history)
{
    cache = 0;
    cookies = 0;
    history = 0;
    walk([&](const TCacheRecord& rec) {
        switch (rec.Kind) {
        case ceFile:
            cache += rec.Size;
            break;
        case ceCookie:
            cookies += rec.Size;
            break;
        case ceHistory:
            history += rec.Size;
            break;
        default:
            break;
        }
    });
}

qint64 TInternetExplorer::GetTotalSize()
{
    qint64 cache = 0;
    qint64 cookies = 0;
    qint64 history = 0;
    GetSizes(cache, cookies, history);
    return cache + cookies + history;
}

bool TInternetExplorer::Clean(bool cache, bool cookies, bool history)
{
    return walk([&](const TCacheRecord& rec) {
        if ((rec.Kind == ceFile && cache) || (rec.Kind == ceCookie && cookies) || (rec.Kind == ceHistory && history)) {
            platform::deleteUrlCacheEntry(rec.Url);
        }
    });
}

bool TInternetExplorer::CleanHistoryFolders()
{
    const QString history = ReadShellFolder(QStringLiteral("History"));
    if (!isCleanableFolder(history)) {
        return false;
    }
    FolderList.clear();
    // Each folder is emptied and removed when the walk leaves it, deepest
    // first and through its own handle: a folder swapped for a link is never
    // followed. The History folder itself stays. The walk runs on a thread of
    // its own, so what it changes is its own.
    auto removedAll = std::make_shared<std::atomic<bool>>(true);
    const bool walked =
        CollectFoldersThen(platform::includeTrailingBackslash(history),
                           [removedAll](const platform::OpenFolder& folder, const platform::OpenFolder* parent) {
                               if (!parent) {
                                   return;
                               }
                               folder.deleteFile(QStringLiteral("index.dat"));
                               if (!parent->removeChild(folder)) {
                                   *removedAll = false;
                               }
                           });
    return walked && *removedAll;
}
