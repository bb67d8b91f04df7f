#pragma once

// The Internet Explorer URL cache: walks it entry by entry, sorts each entry
// into a cached file, a cookie or a history entry by its URL, sums their
// sizes, deletes the entries of chosen kinds and removes the history index
// files. One object runs one walk at a time.

#include "core/DateTime.h"
#include "platform/UrlCache.h"

#include <QString>
#include <QtGlobal>

enum TCacheEntryKind : quint8 {
    ceFile = 0,
    ceCookie = 1,
    ceHistory = 2,
    ceEnd = 254,   // no (further) entry
    ceError = 255, // the entry could not be read
};

// One cache entry as the engine reads it and the Internet-cache window stores it.
struct TCacheRecord
{
    QString Url; // the key for deleting the entry
    quint8 Kind = ceEnd;
    QString Address;
    qint64 Size = 0;    // the low 32 bits of the entry's size
    TDateTime Date = 0; // -1.0 on an end record, 0 on an error record
    QString LocalFile;
    QString Extension;
    QString User; // cookies and history: the user part of the URL
};

class TInternetExplorer
{
public:
    TInternetExplorer() = default;
    ~TInternetExplorer();
    TInternetExplorer(const TInternetExplorer&) = delete;
    TInternetExplorer& operator=(const TInternetExplorer&) = delete;

    quint32 BufferSize = 0;
    quint32 LastError = 0; // after the size probe of the last FindNext
    platform::UrlCacheFindHandle FindHandle = 0;

    // Starts a walk and fills rec with the first entry, or makes it an end record.
    void FindFirst(TCacheRecord& rec);
    // Fills rec with the next entry, an end record or an error record.
    void FindNext(TCacheRecord& rec);
    // Ends the walk: closes its enumeration handle. False when the deletions
    // made during the walk could not be saved: the cache then keeps every
    // entry (and its file) it held.
    bool FindClose();

    static void SplitUrl(const QString& url, quint8& kind, QString& address, QString& user);
    void GetSizes(qint64& cache, qint64& cookies, qint64& history);
    qint64 GetTotalSize();
    // Deletes every entry of each chosen kind; failed deletions are skipped.
    // False when the cache could not save the deletions: nothing was deleted.
    bool Clean(bool cache, bool cookies, bool history);
    // Deletes "index.dat" in every folder below the "History" shell folder
    // and removes those folders, deepest first. True when every removal
    // succeeded (also when there is no subfolder). Does nothing, and
    // returns False, unless "History" names an existing folder by an
    // absolute path other than a drive's root.
    bool CleanHistoryFolders();

private:
    // FindFirst, then FindNext until the end; visit gets every entry record.
    // False when FindClose failed.
    template <typename Visit>
    bool walk(Visit visit);
};
