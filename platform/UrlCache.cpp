#include "platform/UrlCache.h"

#include "platform/AtomicFile.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The fixed part of an entry in the cache interface's buffer; the strings follow it.
constexpr quint32 kEntryHeaderSize = 80;

struct Entry
{
    // The entry's lines in the store: its header up to its last value line.
    size_t firstLine = 0;
    size_t endLine = 0;
    bool lockChanged = false;
    QString section;
    QString url;
    QString localFile;
    qint64 size = 0;
    QDateTime modified;
    QDateTime synced;
    QString extension;
    bool locked = false;

    quint32 bufferSize() const
    {
        return kEntryHeaderSize + quint32(url.toUtf8().size() + 1) + quint32(localFile.toUtf8().size() + 1) +
               quint32(extension.toUtf8().size() + 1);
    }
};

struct Walk
{
    std::vector<Entry> entries;
    size_t position = 0;
};

// Two digits at text[at], or -1.
int twoDigits(QStringView text, qsizetype at)
{
    const QChar a = text[at];
    const QChar b = text[at + 1];
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9') {
        return -1;
    }
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// "yyyy-MM-dd HH:mm:ss" (or with "T"), read directly: the store of a big
// cache holds two times per entry, and the general parser costs more than
// the rest of the reading together.
QDateTime parseFixedTime(QStringView text)
{
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        (text[10] != QLatin1Char(' ') && text[10] != QLatin1Char('T')) || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':')) {
        return {};
    }
    const int century = twoDigits(text, 0);
    const int year = twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return {};
    }
    const QDate date(century * 100 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

QDateTime parseTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QDateTime time = parseFixedTime(trimmed);
    if (time.isValid()) {
        return time;
    }
    time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!time.isValid()) {
        return {};
    }
    return time.timeSpec() == Qt::LocalTime ? QDateTime(time.date(), time.time(), Qt::UTC) : time.toUTC();
}

QString decodeLine(const QByteArray& line)
{
    return isValidUtf8(line) ? QString::fromUtf8(line) : fromWindows1250(line);
}

// The store's lines as read, each with its "\r" if any; a rewrite writes back
// every line it does not change as it stands.
std::vector<QByteArray> splitLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        lines.push_back(bytes.sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<Entry> parseStore(const std::vector<QByteArray>& lines)
{
    std::vector<Entry> entries;
    Entry* current = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        if (i == 0 && bytes.startsWith("\xEF\xBB\xBF")) {
            bytes.remove(0, 3);
        }
        const QString text = decodeLine(bytes);
        const QStringView line = QStringView(text).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            entries.push_back(Entry{});
            current = &entries.back();
            current->firstLine = i;
            current->endLine = i + 1;
            current->section = line.mid(1, line.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0) {
            continue;
        }
        current->endLine = i + 1;
        const QString key = line.left(eq).trimmed().toString().toLower();
        const QString value = line.mid(eq + 1).trimmed().toString();
        if (key == QLatin1String("url")) {
            current->url = value;
        } else if (key == QLatin1String("localfile")) {
            current->localFile = value;
        } else if (key == QLatin1String("size")) {
            current->size = qMax<qint64>(0, value.toLongLong());
        } else if (key == QLatin1String("modified")) {
            current->modified = parseTime(value);
        } else if (key == QLatin1String("synced")) {
            current->synced = parseTime(value);
        } else if (key == QLatin1String("extension")) {
            current->extension = value;
        } else if (key == QLatin1String("locked")) {
            current->locked = value.toInt() != 0;
        }
    }
    // A section without a URL is no entry (its lines stay in the store).
    std::erase_if(entries, [](const Entry& e) { return e.url.isEmpty(); });
    return entries;
}

bool isLockedLine(const QByteArray& line)
{
    const QString text = decodeLine(line).trimmed();
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq > 0 && text.left(eq).trimmed().compare(QLatin1String("Locked"), Qt::CaseInsensitive) == 0;
}

// The store's lines less those of the removed entries; an entry whose lock
// changed has its "Locked" lines rewritten. Every other line stays as it was.
QByteArray serializeStore(const std::vector<QByteArray>& lines, const std::vector<Entry>& entries,
                          const std::vector<bool>& removed)
{
    QByteArray out;
    size_t next = 0;
    const auto copyUpTo = [&](size_t end) {
        for (; next < end; ++next) {
            out += lines[next];
            out += '\n';
        }
    };
    // The blank lines that set a removed entry off from the next go with it,
    // so deleting many entries leaves no run of empty lines behind.
    const auto blank = [&lines](size_t line) { return lines[line].trimmed().isEmpty(); };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        copyUpTo(e.firstLine);
        if (removed[i]) {
            next = e.endLine;
            const size_t limit = i + 1 < entries.size() ? entries[i + 1].firstLine : lines.size();
            while (next < limit && blank(next)) {
                ++next;
            }
            continue;
        }
        if (!e.lockChanged) {
            copyUpTo(e.endLine);
            continue;
        }
        for (; next < e.endLine; ++next) {
            out += isLockedLine(lines[next]) ? QByteArray(e.locked ? "Locked=1\r" : "Locked=0\r") : lines[next];
            out += '\n';
        }
    }
    copyUpTo(lines.size());
    return out;
}

void removeLocalFiles(const QStringList& localFiles);

class Store
{
public:
    std::mutex mutex;
    std::map<UrlCacheFindHandle, Walk> walks;
    UrlCacheFindHandle nextHandle = 1;

    // Calls f for every live entry in file order. The entries are read from
    // the file afresh unless a walk is open or changes wait to be written.
    template <typename F>
    void forEach(F f)
    {
        load();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!m_removed[i]) {
                f(m_entries[i]);
            }
        }
    }

    // The first live entry with exactly this URL, or nullptr.
    Entry* find(const QString& url)
    {
        load();
        const auto it = m_index.constFind(url);
        if (it == m_index.constEnd()) {
            return nullptr;
        }
        for (const size_t i : it.value()) {
            if (!m_removed[i]) {
                return &m_entries[i];
            }
        }
        return nullptr;
    }

    // Removes an entry that find() returned. Its slot is only marked here
    // and the list is compacted when it is written, so deleting many entries
    // of a big cache stays linear. Its local file goes once the store without
    // the entry is saved. False when the store could not be saved: the entry
    // then stays, in the file and here.
    bool remove(const Entry* entry)
    {
        m_removed[static_cast<size_t>(entry - m_entries.data())] = true;
        if (!entry->localFile.isEmpty()) {
            m_filesToDelete << entry->localFile;
        }
        return changed();
    }

    // Writes the entries now, or when the last walk closes. False when the
    // store could not be saved now.
    bool changed()
    {
        m_dirty = true;
        return !walks.empty() || flush();
    }

    // Writes the store when changes wait. On failure the changes are dropped:
    // the store is read again from the file, which kept every byte.
    bool flush()
    {
        if (!m_dirty) {
            return true;
        }
        m_dirty = false;
        const QStringList files = std::exchange(m_filesToDelete, {});
        const QByteArray bytes = serializeStore(m_lines, m_entries, m_removed);
        if (!writeWholeFile(m_path, bytes)) {
            m_entries.clear();
            m_removed.clear();
            m_index.clear();
            return false;
        }
        setLines(splitLines(bytes));
        removeLocalFiles(files);
        return true;
    }

private:
    void load()
    {
        if (!walks.empty() || m_dirty) {
            return;
        }
        m_path = urlCacheStorePath();
        QFile file(m_path);
        setLines(file.open(QIODevice::ReadOnly) ? splitLines(file.readAll()) : std::vector<QByteArray>());
    }

    void setLines(std::vector<QByteArray> lines)
    {
        m_lines = std::move(lines);
        m_entries = parseStore(m_lines);
        m_removed.assign(m_entries.size(), false);
        m_index.clear();
        m_index.reserve(static_cast<qsizetype>(m_entries.size()));
        for (size_t i = 0; i < m_entries.size(); ++i) {
            m_index[m_entries[i].url].push_back(i);
        }
    }

    std::vector<QByteArray> m_lines;
    QStringList m_filesToDelete;
    std::vector<Entry> m_entries;
    std::vector<bool> m_removed;
    QHash<QString, std::vector<size_t>> m_index; // URL -> slots in file order
    QString m_path;
    bool m_dirty = false;
};

Store& store()
{
    static Store s;
    return s;
}

// Fills entry when the buffer holds it; otherwise sets the size needed.
bool deliver(const Entry& e, UrlCacheEntryInfo* entry, quint32& bufferSize)
{
    const quint32 needed = e.bufferSize();
    if (!entry || bufferSize < needed) {
        bufferSize = needed;
        setLastError(ErrorInsufficientBuffer);
        return false;
    }
    entry->sourceUrlName = e.url;
    entry->localFileName = e.localFile;
    entry->sizeLow = quint32(quint64(e.size) & 0xFFFFFFFFu);
    entry->sizeHigh = quint32(quint64(e.size) >> 32);
    entry->lastModifiedTime = e.modified;
    entry->lastSyncTime = e.synced;
    entry->fileExtension = e.extension;
    setLastError(ErrorSuccess);
    return true;
}

// The cached copies of deleted entries go with them, when they are the
// cache's own files: inside the cache (or cookies) folder by their resolved
// location, never through a link out of it. Each folder is resolved once.
void removeLocalFiles(const QStringList& localFiles)
{
    QStringList left;
    for (const QString& file : localFiles) {
        if (!file.isEmpty() && !toHostBytes(file).isEmpty()) {
            left << file;
        }
    }
    for (const QString& folderName : {QStringLiteral("InternetCache"), QStringLiteral("Cookies")}) {
        const QString folder = namedFolder(folderName);
        if (folder.isEmpty() || left.isEmpty()) {
            continue;
        }
        const QList<bool> removed = deleteFilesInside(folder, left);
        QStringList still;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!removed.at(i)) {
                still << left.at(i);
            }
        }
        left = std::move(still);
    }
}

} // namespace

QString urlCacheStorePath()
{
    return Host::prefix() + QStringLiteral("/urlcache.ini");
}

UrlCacheFindHandle findFirstUrlCacheEntry(const QString& searchPattern, UrlCacheEntryInfo* entry, quint32& bufferSize)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Walk walk;
    s.forEach([&](const Entry& e) {
        if (searchPattern.isEmpty() || e.url.startsWith(searchPattern, Qt::CaseInsensitive)) {
            walk.entries.push_back(e);
        }
    });
    if (walk.entries.empty()) {
        setLastError(ErrorNoMoreItems);
        return 0;
    }
    if (!deliver(walk.entries.front(), entry, bufferSize)) {
        return 0;
    }
    walk.position = 1;
    const UrlCacheFindHandle handle = s.nextHandle++;
    s.walks.emplace(handle, std::move(walk));
    return handle;
}

bool findNextUrlCacheEntry(UrlCacheFindHandle handle, UrlCacheEntryInfo* entry, quint32& bufferSize)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.walks.find(handle);
    if (it == s.walks.end()) {
        setLastError(ErrorInvalidHandle);
        return false;
    }
    Walk& walk = it->second;
    if (walk.position >= walk.entries.size()) {
        setLastError(ErrorNoMoreItems);
        return false;
    }
    if (!deliver(walk.entries[walk.position], entry, bufferSize)) {
        return false;
    }
    ++walk.position;
    return true;
}

bool findCloseUrlCache(UrlCacheFindHandle handle)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.walks.erase(handle) == 0) {
        setLastError(ErrorInvalidHandle);
        return false;
    }
    if (s.walks.empty() && !s.flush()) {
        setLastError(ErrorWriteFault);
        return false;
    }
    return true;
}

bool deleteUrlCacheEntry(const QString& url)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const Entry* entry = s.find(url);
    if (!entry) {
        setLastError(ErrorFileNotFound);
        return false;
    }
    if (entry->locked) {
        setLastError(ErrorAccessDenied);
        return false;
    }
    if (!s.remove(entry)) {
        setLastError(ErrorWriteFault);
        return false;
    }
    setLastError(ErrorSuccess);
    return true;
}

bool unlockUrlCacheEntryFile(const QString& url, quint32 /*reserved*/)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    Entry* entry = s.find(url);
    if (!entry) {
        setLastError(ErrorFileNotFound);
        return false;
    }
    if (entry->locked) {
        entry->locked = false;
        entry->lockChanged = true;
        if (!s.changed()) {
            setLastError(ErrorWriteFault);
            return false;
        }
    }
    setLastError(ErrorSuccess);
    return true;
}

} // namespace platform
