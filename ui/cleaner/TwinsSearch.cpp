#include "ui/cleaner/TwinsSearch.h"

#include "engine/FileCrc.h"
#include "engine/WorkerThreads.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

bool TwinsCrcStage = false;
double CrcReadKB = 0;
int CrcTimerTicks = 0;

namespace {

char16_t foldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

int compareNames(const QString& a, const QString& b, bool caseSensitive)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = caseSensitive ? pa[i] : foldAscii(pa[i]);
        const char16_t cb = caseSensitive ? pb[i] : foldAscii(pb[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

char16_t driveLetter(const TFileInfoItem& row)
{
    return row.Folder.isEmpty() ? char16_t(0) : foldAscii(row.Folder.at(0).unicode());
}

// In the checksum stage: the CRC, then the content digest (rows of equal
// content stand together).
int compareCrc(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    if (!keys.CrcStage) {
        return 0;
    }
    if (const int byCrc = threeWay(a->Crc, b->Crc)) {
        return byCrc;
    }
    return threeWay(a->ContentHash, b->ContentHash);
}

} // namespace

int CompareTwinsByName(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    return compareNames(a->FileName, b->FileName, keys.CaseSensitive);
}

int CompareTwinsBySizeName(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    if (const int bySize = threeWay(b->Size, a->Size)) {
        return bySize;
    }
    if (const int byCrc = compareCrc(a, b, keys)) {
        return byCrc;
    }
    return CompareTwinsByName(a, b, keys);
}

int CompareTwinsByNameSize(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    if (const int byName = CompareTwinsByName(a, b, keys)) {
        return byName;
    }
    if (const int bySize = threeWay(a->Size, b->Size)) {
        return bySize;
    }
    return compareCrc(a, b, keys);
}

int CompareTwinsByNameDate(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    if (const int byName = CompareTwinsByName(a, b, keys)) {
        return byName;
    }
    if (const int byDate = threeWay(a->Date, b->Date)) {
        return byDate;
    }
    return compareCrc(a, b, keys);
}

int CompareTwinsByNameSizeDate(const TFileInfoItem* a, const TFileInfoItem* b, const TTwinsSortKeys& keys)
{
    if (const int byName = CompareTwinsByName(a, b, keys)) {
        return byName;
    }
    if (const int bySize = threeWay(a->Size, b->Size)) {
        return bySize;
    }
    if (const int byDate = threeWay(a->Date, b->Date)) {
        return byDate;
    }
    return compareCrc(a, b, keys);
}

TFileInfoCompare TwinsComparer(const TTwinsOptions& options, bool crcStage)
{
    int (*compare)(const TFileInfoItem*, const TFileInfoItem*, const TTwinsSortKeys&) = nullptr;
    const bool sized = options.Length || options.Content;
    if (options.Content && !options.Name) {
        compare = CompareTwinsBySizeName;
    } else if (!options.Date) {
        compare = sized ? CompareTwinsByNameSize : CompareTwinsByName;
    } else {
        compare = sized ? CompareTwinsByNameSizeDate : CompareTwinsByNameDate;
    }
    const TTwinsSortKeys keys{options.CaseSensitive, crcStage};
    if (!options.SameDrive) {
        return [compare, keys](const TFileInfoItem* a, const TFileInfoItem* b) { return compare(a, b, keys); };
    }
    return [compare, keys](const TFileInfoItem* a, const TFileInfoItem* b) {
        if (const int byDrive = threeWay(driveLetter(*a), driveLetter(*b))) {
            return byDrive;
        }
        return compare(a, b, keys);
    };
}

void SortTwins(TFileInfo& list, const TTwinsOptions& options, bool crcStage)
{
    list.CustomSort(TwinsComparer(options, crcStage));
}

bool TwinsFirstPassEqual(const TFileInfoItem& a, const TFileInfoItem& b, const TTwinsOptions& options)
{
    if (options.SameDrive && driveLetter(a) != driveLetter(b)) {
        return false;
    }
    if (options.Name) {
        if (compareNames(a.FileName, b.FileName, options.CaseSensitive) != 0) {
            return false;
        }
        if (options.Length && a.Size != b.Size) {
            return false;
        }
        if (options.Date && a.Date != b.Date) {
            return false;
        }
    }
    return !options.Content || a.Size == b.Size;
}

bool TwinsFullKeyEqual(const TFileInfoItem& a, const TFileInfoItem& b, const TTwinsOptions& options)
{
    return TwinsFirstPassEqual(a, b, options) &&
           (!options.Content || (a.Crc == b.Crc && a.ContentHash == b.ContentHash));
}

bool KeepTwinRuns(TFileInfo& list, const TwinsKey& key,
                  const std::function<bool(int counter, int count)>& beforeCompare)
{
    const int count = list.Count();
    // Comparison c looks at rows c and c + 1 and decides row c: it stays
    // when it equals either neighbour.
    std::vector<char> remove(static_cast<size_t>(count), 0);
    bool equalToPrevious = false;
    int removed = 0;
    bool completed = true;
    for (int c = 0; c < count - 1; ++c) {
        if (beforeCompare && !beforeCompare(c, count - removed)) {
            completed = false;
            break;
        }
        const bool equalToNext = key(*list.Items(c), *list.Items(c + 1));
        if (!equalToNext && !equalToPrevious) {
            remove[static_cast<size_t>(c)] = 1;
            ++removed;
        }
        equalToPrevious = equalToNext;
    }
    if (completed && count > 0 && !equalToPrevious) {
        remove[static_cast<size_t>(count - 1)] = 1;
    }
    int index = 0;
    list.DeleteRows([&](const TFileInfoItem&) { return remove[static_cast<size_t>(index++)] != 0; });
    return completed;
}

void DeleteEmptyTwins(TFileInfo& list, const std::function<void(int index)>& every)
{
    std::vector<char> remove(static_cast<size_t>(list.Count()), 0);
    for (int i = 0; i < list.Count(); ++i) {
        remove[static_cast<size_t>(i)] = list.Items(i)->Size == 0 ? 1 : 0;
        if (every && i % 250 == 0) {
            every(i);
        }
    }
    int index = 0;
    list.DeleteRows([&](const TFileInfoItem&) { return remove[static_cast<size_t>(index++)] != 0; });
}

namespace {

// The checksum stage over one list: the files' states, the counters the
// workers add to, and the stages in their order.
class TwinsChecksumStage
{
public:
    TwinsChecksumStage(TFileInfo& list, const TTwinsOptions& options, const TwinsCrcEvents& events)
        : m_list(list), m_options(options), m_events(events), m_files(static_cast<size_t>(list.Count()))
    {
        for (int i = 0; i < list.Count(); ++i) {
            m_files[static_cast<size_t>(i)].path = list.Items(i)->GetFullName();
            m_files[static_cast<size_t>(i)].size = list.Items(i)->Size;
        }
    }

    bool run()
    {
        if (!readFirstBlocks()) {
            return false;
        }
        const int count = m_list.Count();
        for (int start = 0; start < count;) {
            int end = start + 1;
            while (end < count && TwinsFirstPassEqual(*m_list.Items(end - 1), *m_list.Items(end), m_options)) {
                ++end;
            }
            chooseReadOn(start, end);
            start = end;
        }
        if (!readRests()) {
            return false;
        }
        storeDigests();
        return true;
    }

private:
    struct FileState
    {
        QString path;
        qint64 size = 0;
        FileDigest first;
        FileDigest rest;
        bool readOn = false;
        bool remove = false;
    };

    FileState& file(int index) { return m_files[static_cast<size_t>(index)]; }

    bool poll()
    {
        if (!m_events.Progress) {
            return true;
        }
        TwinsCrcProgress progress;
        progress.FileIndex = m_current;
        progress.FilePosition = m_currentPosition;
        progress.BytesRead = m_bytesRead;
        progress.KBRead = m_kbRead;
        progress.BytesDone = progress.BytesRead + m_passedOver;
        return m_events.Progress(progress);
    }

    FileDigest readPart(int index, qint64 offset, qint64 length, quint32 crc)
    {
        m_current = index;
        m_currentPosition = offset;
        return ReadFileDigest(file(index).path, offset, length, crc, m_seed, [this, index](qint64 n) {
            m_bytesRead += n;
            m_kbRead += n / 1024;
            if (m_current == index) {
                m_currentPosition += n;
            }
            return !m_stop;
        });
    }

    // Stage one: the first block; a file no longer than that is read whole.
    bool readFirstBlocks()
    {
        return RunOnWorkers(
            m_list.Count(),
            [this](int i) {
                FileState& state = file(i);
                const bool whole = state.size <= kTwinsFirstBlock;
                state.first = readPart(i, 0, whole ? -1 : kTwinsFirstBlock, 0xFFFFFFFFu);
                state.first.Read = state.first.Read && (!whole || state.first.Bytes == state.size);
            },
            [this] { return poll(); }, m_stop);
    }

    // Within the run of the first-pass key from start to end, a file is read
    // on only when its first block matches another's.
    void chooseReadOn(int start, int end)
    {
        const auto firstKey = [this](size_t i) { return std::make_pair(m_files[i].first.Crc, m_files[i].first.Hash); };
        std::vector<size_t> run;
        for (int i = start; i < end; ++i) {
            if (file(i).first.Read) {
                run.push_back(static_cast<size_t>(i));
            } else {
                file(i).remove = true;
            }
        }
        std::sort(run.begin(), run.end(), [&](size_t a, size_t b) { return firstKey(a) < firstKey(b); });
        for (size_t k = 0; k < run.size(); ++k) {
            FileState& state = m_files[run[k]];
            const bool matched = (k > 0 && firstKey(run[k - 1]) == firstKey(run[k])) ||
                                 (k + 1 < run.size() && firstKey(run[k + 1]) == firstKey(run[k]));
            state.remove = !matched;
            state.readOn = matched && state.size > kTwinsFirstBlock;
        }
        for (int i = start; i < end; ++i) {
            if (file(i).remove) {
                m_passedOver += std::max<qint64>(0, file(i).size - file(i).first.Bytes);
            }
        }
    }

    // Stage two: the rest of the files chosen, continuing their CRC.
    bool readRests()
    {
        std::vector<int> readOn;
        for (int i = 0; i < m_list.Count(); ++i) {
            if (file(i).readOn) {
                readOn.push_back(i);
            }
        }
        return RunOnWorkers(
            static_cast<int>(readOn.size()),
            [&](int k) {
                const int i = readOn[static_cast<size_t>(k)];
                FileState& state = file(i);
                state.rest = readPart(i, state.first.Bytes, -1, state.first.Crc);
                state.remove = !state.rest.Read || state.first.Bytes + state.rest.Bytes != state.size;
            },
            [this] { return poll(); }, m_stop);
    }

    void storeDigests()
    {
        for (int i = 0; i < m_list.Count(); ++i) {
            const FileState& state = file(i);
            if (state.remove) {
                continue;
            }
            TFileInfoItem* row = m_list.Items(i);
            if (state.readOn) {
                const TContentHash parts[2] = {state.first.Hash, state.rest.Hash};
                row->Crc = ~state.rest.Crc;
                row->ContentHash = DigestOfBytes(parts, sizeof parts, m_seed);
            } else {
                row->Crc = ~state.first.Crc;
                row->ContentHash = state.first.Hash;
            }
        }
        int index = 0;
        m_list.DeleteRows([&](const TFileInfoItem&) { return m_files[static_cast<size_t>(index++)].remove; });
    }

    TFileInfo& m_list;
    const TTwinsOptions& m_options;
    const TwinsCrcEvents& m_events;
    std::vector<FileState> m_files;
    // A new seed for every search: no content can be made in advance to
    // collide with another's digest.
    const quint64 m_seed = QRandomGenerator::system()->generate64();
    std::atomic<qint64> m_bytesRead{0};
    std::atomic<qint64> m_kbRead{0};
    std::atomic<qint64> m_passedOver{0};
    std::atomic<int> m_current{-1};
    std::atomic<qint64> m_currentPosition{0};
    std::atomic<bool> m_stop{false};
};

} // namespace

bool ComputeTwinChecksums(TFileInfo& list, const TTwinsOptions& options, const TwinsCrcEvents& events)
{
    return TwinsChecksumStage(list, options, events).run();
}

bool NumberTwinGroups(TFileInfo& list, const TTwinsOptions& options, const std::function<bool(int index)>& beforeRow)
{
    int counter = 1;
    const TFileInfoItem* groupFirst = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        if (beforeRow && !beforeRow(i)) {
            return false;
        }
        TFileInfoItem* row = list.Items(i);
        if (!groupFirst || !TwinsFullKeyEqual(*row, *groupFirst, options)) {
            groupFirst = row;
            ++counter;
        }
        row->Group = static_cast<qint16>(counter);
    }
    return true;
}
