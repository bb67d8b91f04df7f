#include "platform/UrlCache.h"

#include "platform/AtomicFile.h"
#include "platform/FileContents.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TextHash.h"
#include "platform/WinTypes.h"

#include <QAnyStringView>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The fixed part of an entry in the cache interface's buffer; the strings follow it.
constexpr quint32 kEntryHeaderSize = 80;
constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// A text of an entry: its value's bytes in the store (from the entry's
// header on), or, for a value that only reads right decoded (blanks of
// another script around it, a key in another script), a text decoded once.
struct Text
{
    quint32 offset = 0;      // from the entry's first byte, or the index of the decoded text
    quint32 size : 30 = 0;   // bytes
    quint32 decoded : 1 = 0; // offset indexes the store's decoded texts
    quint32 utf8 : 1 = 1;    // the line is valid UTF-8; else it is Windows-1250
};

// An entry keeps places in the store's bytes, not copies of its texts, so a
// big cache costs little more than its file.
struct Entry
{
    qsizetype begin = 0; // its header line
    qsizetype end = 0;   // after the line end of its last value line
    Text url;
    Text localFile;
    Text extension;
    qint64 size = 0;
    qint64 modified = kNoTime; // milliseconds since 1970, UTC
    qint64 synced = kNoTime;
    bool locked = false;
    bool lockChanged = false;
};

struct Walk
{
    std::vector<bool> entries; // the entries this walk sees: those live when it started
    size_t position = 0;
};

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

QString decodeLine(QByteArrayView line)
{
    const QByteArray bytes = QByteArray::fromRawData(line.data(), line.size());
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromWindows1250(bytes);
}

// Two digits at text[at], or -1.
template <typename View>
int twoDigits(View text, qsizetype at)
{
    const QChar a(text[at]);
    const QChar b(text[at + 1]);
    if (a.unicode() < '0' || a.unicode() > '9' || b.unicode() < '0' || b.unicode() > '9') {
        return -1;
    }
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// "yyyy-MM-dd HH:mm:ss" (or with "T") as milliseconds since 1970 (UTC),
// read directly: the store of a big cache holds two times per entry.
template <typename View>
qint64 parseFixedTime(View text)
{
    const auto at = [&text](qsizetype i) { return QChar(text[i]); };
    if (text.size() != 19 || at(4) != QLatin1Char('-') || at(7) != QLatin1Char('-') ||
        (at(10) != QLatin1Char(' ') && at(10) != QLatin1Char('T')) || at(13) != QLatin1Char(':') ||
        at(16) != QLatin1Char(':')) {
        return kNoTime;
    }
    const int century = twoDigits(text, 0);
    const int year = twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return kNoTime;
    }
    const QDate date(century * 100 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return kNoTime;
    }
    constexpr qint64 kUnixEpochDay = 2440588; // the Julian day of 1970-01-01
    return (date.toJulianDay() - kUnixEpochDay) * 86400000 + time.msecsSinceStartOfDay();
}

qint64 parseTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return kNoTime;
    }
    if (const qint64 time = parseFixedTime(QStringView(trimmed)); time != kNoTime) {
        return time;
    }
    const QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!time.isValid()) {
        return kNoTime;
    }
    return time.timeSpec() == Qt::LocalTime ? QDateTime(time.date(), time.time(), Qt::UTC).toMSecsSinceEpoch()
                                            : time.toMSecsSinceEpoch();
}

QDateTime timeOf(qint64 time)
{
    return time == kNoTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(time, Qt::UTC);
}

// A whole number of at most 18 ASCII digits, read without decoding.
std::optional<qint64> digits(QByteArrayView value)
{
    if (value.isEmpty() || value.size() > 18) {
        return std::nullopt;
    }
    qint64 number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The store's entries as read from its bytes.
class StoreContents
{
public:
    void read(QByteArray bytes);
    void clear()
    {
        m_bytes = {};
        m_entries = {};
        m_decoded = {};
    }

    const QByteArray& bytes() const { return m_bytes; }
    std::vector<Entry>& entries() { return m_entries; }

    QString text(const Entry& entry, const Text& text) const
    {
        if (text.decoded) {
            return m_decoded[text.offset];
        }
        const QByteArray bytes = QByteArray::fromRawData(m_bytes.constData() + entry.begin + text.offset, text.size);
        return text.utf8 ? QString::fromUtf8(bytes) : fromWindows1250(bytes);
    }
    // The text's length in UTF-8.
    quint32 utf8Size(const Entry& entry, const Text& text) const
    {
        return !text.decoded && text.utf8 ? text.size : quint32(this->text(entry, text).toUtf8().size());
    }
    bool empty(const Text& text) const { return text.decoded ? m_decoded[text.offset].isEmpty() : text.size == 0; }
    bool textIs(const Entry& entry, const Text& text, const QString& value) const
    {
        if (!text.decoded && text.utf8) {
            return QAnyStringView::equal(QUtf8StringView(m_bytes.constData() + entry.begin + text.offset, text.size),
                                         value);
        }
        return this->text(entry, text) == value;
    }
    quint32 hash(const Entry& entry, const Text& text) const
    {
        if (!text.decoded && text.utf8) {
            const char* data = m_bytes.constData() + entry.begin + text.offset;
            if (std::all_of(data, data + text.size, isAscii)) {
                TextHasher hasher;
                for (quint32 i = 0; i < text.size; ++i) {
                    hasher.add(char16_t(data[i]));
                }
                return hasher.result();
            }
        }
        return TextHasher::of(this->text(entry, text));
    }

private:
    // A line of the store (without its line end; the next line starts at nextLine).
    void readLine(qsizetype lineBegin, qsizetype nextLine, QByteArrayView line);
    // A line whose text needs decoding to be read right.
    void readDecodedLine(Entry& entry, qsizetype nextLine, const QString& text);
    void setValue(Entry& entry, QByteArrayView key, qsizetype valueBegin, QByteArrayView value);
    void setDecodedValue(Entry& entry, const QString& key, const QString& value);
    Text decodedText(const QString& value);

    QByteArray m_bytes;
    std::vector<Entry> m_entries;
    std::vector<QString> m_decoded;
};

void StoreContents::read(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    m_entries.clear();
    m_decoded.clear();
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // Room for an entry per line that opens with "[", so the list is not moved while it grows.
    size_t headers = 0;
    for (const char* at = data; at && at < data + size;) {
        headers += *at == '[' ? 1 : 0;
        at = static_cast<const char*>(std::memchr(at, '\n', size_t(data + size - at)));
        at = at ? at + 1 : nullptr;
    }
    m_entries.reserve(headers);
    qsizetype begin = 0;
    while (begin < size) {
        const auto* lf = static_cast<const char*>(std::memchr(data + begin, '\n', size_t(size - begin)));
        const qsizetype end = lf ? lf - data : size;
        const qsizetype from = begin == 0 && m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        readLine(begin, std::min(end + 1, size), QByteArrayView(data + begin + from, end - begin - from));
        begin = end + 1;
    }
    // A section without a URL is no entry (its lines stay in the store).
    std::erase_if(m_entries, [this](const Entry& e) { return empty(e.url); });
}

void StoreContents::readLine(qsizetype lineBegin, qsizetype nextLine, QByteArrayView line)
{
    Entry* entry = m_entries.empty() ? nullptr : &m_entries.back();
    qsizetype p = 0;
    qsizetype q = line.size();
    while (p < q && isBlank(line[p])) {
        ++p;
    }
    while (q > p && isBlank(line[q - 1])) {
        --q;
    }
    if (p == q) {
        return;
    }
    const auto header = [&] {
        m_entries.push_back(Entry{});
        m_entries.back().begin = lineBegin;
        m_entries.back().end = nextLine;
    };
    if (!isAscii(line[p]) || !isAscii(line[q - 1])) {
        // Blanks of another script may surround the line: read it decoded.
        if (const QString text = decodeLine(line).trimmed();
            text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
            header();
        } else if (entry) {
            readDecodedLine(*entry, nextLine, text);
        }
        return;
    }
    if (line[p] == ';') {
        return;
    }
    if (line[p] == '[' && line[q - 1] == ']') {
        header();
        return;
    }
    const qsizetype eq = line.sliced(p, q - p).indexOf('=');
    if (!entry || eq <= 0) {
        return;
    }
    QByteArrayView key = line.sliced(p, eq);
    while (isBlank(key.back())) {
        key.chop(1);
    }
    qsizetype v = p + eq + 1;
    while (v < q && isBlank(line[v])) {
        ++v;
    }
    if (!std::all_of(key.begin(), key.end(), isAscii) || (v < q && !isAscii(line[v]))) {
        readDecodedLine(*entry, nextLine, decodeLine(line).trimmed());
        return;
    }
    entry->end = nextLine;
    setValue(*entry, key, (line.data() - m_bytes.constData()) + v, line.sliced(v, q - v));
}

void StoreContents::readDecodedLine(Entry& entry, qsizetype nextLine, const QString& text)
{
    if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) {
        return;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) {
        return;
    }
    entry.end = nextLine;
    setDecodedValue(entry, text.left(eq).trimmed().toLower(), text.mid(eq + 1).trimmed());
}

void StoreContents::setValue(Entry& entry, QByteArrayView key, qsizetype valueBegin, QByteArrayView value)
{
    const auto is = [&key](const char* name) { return key.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0; };
    const auto text = [&]() {
        Text t;
        if (valueBegin - entry.begin > qsizetype(std::numeric_limits<quint32>::max()) || value.size() >= (1 << 30)) {
            return decodedText(decodeLine(value));
        }
        t.offset = quint32(valueBegin - entry.begin);
        t.size = quint32(value.size());
        t.utf8 = isValidUtf8(QByteArray::fromRawData(value.data(), value.size())) ? 1 : 0;
        return t;
    };
    if (is("url")) {
        entry.url = text();
    } else if (is("localfile")) {
        entry.localFile = text();
    } else if (is("extension")) {
        entry.extension = text();
    } else if (is("size")) {
        const std::optional<qint64> number = digits(value);
        entry.size = number ? *number : qMax<qint64>(0, decodeLine(value).toLongLong());
    } else if (is("modified") || is("synced")) {
        const qint64 time = value.size() == 19 && std::all_of(value.begin(), value.end(), isAscii)
                                ? parseFixedTime(QLatin1StringView(value))
                                : kNoTime;
        (is("modified") ? entry.modified : entry.synced) = time != kNoTime ? time : parseTime(decodeLine(value));
    } else if (is("locked")) {
        const std::optional<qint64> number = digits(value);
        entry.locked = number ? *number != 0 : decodeLine(value).toInt() != 0;
    }
}

Text StoreContents::decodedText(const QString& value)
{
    Text t;
    t.decoded = 1;
    t.offset = quint32(m_decoded.size());
    m_decoded.push_back(value);
    return t;
}

void StoreContents::setDecodedValue(Entry& entry, const QString& key, const QString& value)
{
    if (key == QLatin1String("url")) {
        entry.url = decodedText(value);
    } else if (key == QLatin1String("localfile")) {
        entry.localFile = decodedText(value);
    } else if (key == QLatin1String("size")) {
        entry.size = qMax<qint64>(0, value.toLongLong());
    } else if (key == QLatin1String("modified")) {
        entry.modified = parseTime(value);
    } else if (key == QLatin1String("synced")) {
        entry.synced = parseTime(value);
    } else if (key == QLatin1String("extension")) {
        entry.extension = decodedText(value);
    } else if (key == QLatin1String("locked")) {
        entry.locked = value.toInt() != 0;
    }
}

bool isLockedLine(QByteArrayView line)
{
    const QString text = decodeLine(line).trimmed();
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq > 0 && text.left(eq).trimmed().compare(QLatin1String("Locked"), Qt::CaseInsensitive) == 0;
}

// The store's bytes less the lines of the removed entries; an entry whose
// lock changed has its "Locked" lines rewritten. Every other byte stays.
// The bytes go to out as they are found, without a copy of the whole.
void serializeStore(const QByteArray& bytes, const std::vector<Entry>& entries, const std::vector<bool>& removed,
                    const std::function<void(QByteArrayView)>& out)
{
    const char* data = bytes.constData();
    qsizetype next = 0;
    const auto lineEnd = [&](qsizetype from) {
        const auto* lf = static_cast<const char*>(std::memchr(data + from, '\n', size_t(bytes.size() - from)));
        return lf ? (lf - data) + 1 : bytes.size();
    };
    // The blank lines that set a removed entry off from the next go with it,
    // so deleting many entries leaves no run of empty lines behind.
    const auto blank = [&](qsizetype from, qsizetype to) { return std::all_of(data + from, data + to, isBlank); };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out(QByteArrayView(data + next, e.begin - next));
        next = e.begin;
        if (removed[i]) {
            next = e.end;
            const qsizetype limit = i + 1 < entries.size() ? entries[i + 1].begin : bytes.size();
            while (next < limit && blank(next, lineEnd(next))) {
                next = lineEnd(next);
            }
            continue;
        }
        if (!e.lockChanged) {
            out(QByteArrayView(data + next, e.end - next));
            next = e.end;
            continue;
        }
        while (next < e.end) {
            const qsizetype end = lineEnd(next);
            const QByteArrayView line(data + next, end - next - (data[end - 1] == '\n' ? 1 : 0));
            if (isLockedLine(line)) {
                out(e.locked ? "Locked=1\r\n" : "Locked=0\r\n");
            } else {
                out(QByteArrayView(data + next, end - next));
            }
            next = end;
        }
    }
    out(QByteArrayView(data + next, bytes.size() - next));
}

void removeLocalFiles(const QStringList& localFiles);

class Store
{
public:
    std::mutex mutex;
    std::map<UrlCacheFindHandle, Walk> walks;
    UrlCacheFindHandle nextHandle = 1;

    // The entries, read from the file afresh unless a walk is open or
    // changes wait to be written.
    std::vector<Entry>& entries()
    {
        load();
        return m_contents.entries();
    }
    const StoreContents& contents() const { return m_contents; }
    bool removed(size_t entry) const { return m_removed[entry]; }

    // The first live entry with exactly this URL, or nullptr.
    Entry* find(const QString& url)
    {
        load();
        std::vector<Entry>& entries = m_contents.entries();
        if (m_index.empty() && !entries.empty()) {
            buildIndex();
        }
        if (m_index.empty()) {
            return nullptr;
        }
        const quint32 hash = TextHasher::of(url);
        const size_t mask = m_index.size() - 1;
        // Slots of one URL come in file order along the probe.
        for (size_t i = hash & mask; m_index[i].second != 0; i = (i + 1) & mask) {
            const size_t at = m_index[i].second - 1;
            if (m_index[i].first == hash && !m_removed[at] && m_contents.textIs(entries[at], entries[at].url, url)) {
                return &entries[at];
            }
        }
        return nullptr;
    }

    // Removes an entry that find() returned. Its slot is only marked here
    // and the store is rewritten without it once, so deleting many entries
    // of a big cache stays linear. Its local file goes once the store without
    // the entry is saved. False when the store could not be saved: the entry
    // then stays, in the file and here.
    bool remove(const Entry* entry)
    {
        m_removed[static_cast<size_t>(entry - m_contents.entries().data())] = true;
        if (!m_contents.empty(entry->localFile)) {
            m_filesToDelete << m_contents.text(*entry, entry->localFile);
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

    // Forgets the entries: the next use reads the file again.
    void unload()
    {
        m_contents.clear();
        m_removed = {};
        m_index = {};
        m_loaded = false;
    }

    // Writes the store when changes wait. Either way the entries are read
    // from the file again next time: on failure the changes are dropped, the
    // file kept every byte.
    bool flush()
    {
        if (!m_dirty) {
            return true;
        }
        m_dirty = false;
        const QStringList files = std::exchange(m_filesToDelete, {});
        AtomicFile file(m_path);
        bool saved = file.create();
        serializeStore(m_contents.bytes(), m_contents.entries(), m_removed,
                       [&](QByteArrayView bytes) { saved = saved && writeInBlocks(file, bytes); });
        saved = saved && file.commit();
        unload();
        if (!saved) {
            return false;
        }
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
        // A walk opened again on a file that holds what was read last time
        // takes the entries read then.
        if (m_loaded && fileHolds(m_path, m_contents.bytes())) {
            return;
        }
        unload();
        QFile file(m_path);
        m_contents.read(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        m_removed.assign(m_contents.entries().size(), false);
        m_loaded = file.isOpen();
    }

    void buildIndex()
    {
        const std::vector<Entry>& entries = m_contents.entries();
        size_t size = 16;
        while (size * 3 < entries.size() * 4) {
            size *= 2;
        }
        m_index.assign(size, {0, 0});
        const size_t mask = size - 1;
        for (size_t e = 0; e < entries.size(); ++e) {
            const quint32 hash = m_contents.hash(entries[e], entries[e].url);
            size_t i = hash & mask;
            while (m_index[i].second != 0) {
                i = (i + 1) & mask;
            }
            m_index[i] = {hash, quint32(e + 1)};
        }
    }

    StoreContents m_contents;
    QStringList m_filesToDelete;
    std::vector<bool> m_removed;
    std::vector<std::pair<quint32, quint32>> m_index; // (hash of the URL, entry + 1); built on the first find
    QString m_path;
    bool m_dirty = false;
    bool m_loaded = false; // the entries are those of the file's bytes read last
};

Store& store()
{
    static Store s;
    return s;
}

// Fills entry when the buffer holds it; otherwise sets the size needed.
bool deliver(const Store& s, const Entry& e, UrlCacheEntryInfo* entry, quint32& bufferSize)
{
    const StoreContents& c = s.contents();
    const quint32 needed =
        kEntryHeaderSize + c.utf8Size(e, e.url) + 1 + c.utf8Size(e, e.localFile) + 1 + c.utf8Size(e, e.extension) + 1;
    if (!entry || bufferSize < needed) {
        bufferSize = needed;
        setLastError(ErrorInsufficientBuffer);
        return false;
    }
    entry->sourceUrlName = c.text(e, e.url);
    entry->localFileName = c.text(e, e.localFile);
    entry->sizeLow = quint32(quint64(e.size) & 0xFFFFFFFFu);
    entry->sizeHigh = quint32(quint64(e.size) >> 32);
    entry->lastModifiedTime = timeOf(e.modified);
    entry->lastSyncTime = timeOf(e.synced);
    entry->fileExtension = c.text(e, e.extension);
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
    const std::vector<Entry>& entries = s.entries();
    Walk walk;
    walk.entries.assign(entries.size(), false);
    size_t first = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        walk.entries[i] =
            !s.removed(i) &&
            (searchPattern.isEmpty() ||
             s.contents().text(entries[i], entries[i].url).startsWith(searchPattern, Qt::CaseInsensitive));
        first = walk.entries[i] ? std::min(first, i) : first;
    }
    if (first == entries.size()) {
        setLastError(ErrorNoMoreItems);
        return 0;
    }
    if (!deliver(s, entries[first], entry, bufferSize)) {
        return 0;
    }
    walk.position = first + 1;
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
    while (walk.position < walk.entries.size() && !walk.entries[walk.position]) {
        ++walk.position;
    }
    if (walk.position >= walk.entries.size()) {
        setLastError(ErrorNoMoreItems);
        return false;
    }
    if (!deliver(s, s.entries()[walk.position], entry, bufferSize)) {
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
    if (s.walks.empty()) {
        const bool saved = s.flush();
        // The entries of a big cache are not kept in memory between walks.
        s.unload();
        if (!saved) {
            setLastError(ErrorWriteFault);
            return false;
        }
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
