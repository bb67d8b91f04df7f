#pragma once

// The URL cache of the Windows view (cached files, cookies and history
// entries of the browser) over a store of ours: <prefix>/urlcache.ini, one
// section per entry, walked in file order (the README describes the format).
//
// The calls keep the cache interface's protocol: an entry is returned only
// into a buffer of at least its size; a smaller one fails with
// ErrorInsufficientBuffer (122) and sets bufferSize to the size needed, and
// the walk stays on that entry. The end of the cache fails with
// ErrorNoMoreItems (259). A walk sees the cache as it was when it started.
// Deleting an entry removes its local file too, when that file lies in the
// InternetCache or Cookies folder of host.ini; a locked entry cannot be
// deleted (ErrorAccessDenied) until it is unlocked. While a walk is open,
// deletions are kept in memory and written when the last walk closes.
//
// A local file is deleted only once the store without its entry is saved.
// A change that cannot be saved fails with ErrorWriteFault (29): from
// deleteUrlCacheEntry and unlockUrlCacheEntryFile outside a walk, from
// findCloseUrlCache for the changes made during the walks; the store then
// keeps every entry it held. A rewrite keeps every line it does not change:
// comments, sections without a URL, the spelling of the other entries.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace platform {

struct UrlCacheEntryInfo
{
    QString sourceUrlName;
    QString localFileName; // a Windows path, or empty
    quint32 sizeLow = 0;
    quint32 sizeHigh = 0;
    QDateTime lastModifiedTime; // UTC; invalid when the store gives none
    QDateTime lastSyncTime;     // UTC; invalid when the store gives none
    QString fileExtension;
};

using UrlCacheFindHandle = qint64; // > 0 when valid

// Starts a walk over the entries whose URL starts with searchPattern (without
// regard to case; empty: every entry). Returns 0 on failure.
UrlCacheFindHandle findFirstUrlCacheEntry(const QString& searchPattern, UrlCacheEntryInfo* entry, quint32& bufferSize);
bool findNextUrlCacheEntry(UrlCacheFindHandle handle, UrlCacheEntryInfo* entry, quint32& bufferSize);
bool findCloseUrlCache(UrlCacheFindHandle handle);

// ErrorFileNotFound when no entry has that URL, ErrorAccessDenied when it is locked.
bool deleteUrlCacheEntry(const QString& url);
bool unlockUrlCacheEntryFile(const QString& url, quint32 reserved);

// Host path of the store.
QString urlCacheStorePath();

} // namespace platform
