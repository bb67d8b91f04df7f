#include "ui/cleaner/TwinsSearch.h"

#include "engine/FileCrc.h"
#include "engine/WorkerThreads.h"
#include "platform/Events.h"
#include "platform/FileContent.h"
#include "platform/Memory.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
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

// Removes the rows marked in remove, in one pass.
void deleteMarkedRows(TFileInfo& list, const std::vector<char>& remove)
{
    size_t index = 0;
    list.DeleteRows([&](const TFileInfoItem&) { return remove[index++] != 0; });
}

// The same beside the window: freeing a large part of a long list takes a
// while, and the window goes on answering meanwhile.
void removeMarkedRows(TFileInfo& list, const std::vector<char>& remove)
{
    platform::runPumping([&] { deleteMarkedRows(list, remove); });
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

namespace {

// The order of TwinsComparer when the size comes first (content without the
// name), without following every row in every comparison: the drives, sizes
// and checksums of the rows stand in arrays of their own, and only rows
// equal in them are compared through the rows (digest and name). The arrays
// take 14 bytes a row, the sort's own buffer 2.
void sortBySizeFirst(TFileInfo& list, const TTwinsOptions& options, bool crcStage)
{
    const size_t count = static_cast<size_t>(list.Count());
    std::vector<qint64> sizes(count);
    std::vector<quint32> crcs(crcStage ? count : 0);
    std::vector<char16_t> drives(options.SameDrive ? count : 0);
    std::vector<quint32> order(count);
    for (size_t i = 0; i < count; ++i) {
        const TFileInfoItem* row = list.Items(int(i));
        sizes[i] = row->Size;
        if (crcStage) {
            crcs[i] = row->Crc;
        }
        if (options.SameDrive) {
            drives[i] = driveLetter(*row);
        }
        order[i] = quint32(i);
    }
    const TTwinsSortKeys keys{options.CaseSensitive, crcStage};
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        if (options.SameDrive && drives[a] != drives[b]) {
            return drives[a] < drives[b];
        }
        if (sizes[a] != sizes[b]) {
            return sizes[a] > sizes[b];
        }
        if (crcStage && crcs[a] != crcs[b]) {
            return crcs[a] < crcs[b];
        }
        return CompareTwinsBySizeName(list.Items(int(a)), list.Items(int(b)), keys) < 0;
    });
    // Row order[i] moves to place i, one cycle of places after another.
    std::vector<bool> placed(count, false);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        std::unique_ptr<TFileInfoItem> first = list.SetItem(int(start), nullptr);
        size_t place = start;
        while (order[place] != start) {
            list.SetItem(int(place), list.SetItem(int(order[place]), nullptr));
            placed[place] = true;
            place = order[place];
        }
        list.SetItem(int(place), std::move(first));
        placed[place] = true;
    }
}

} // namespace

void SortTwins(TFileInfo& list, const TTwinsOptions& options, bool crcStage)
{
    if (options.Content && !options.Name) {
        sortBySizeFirst(list, options, crcStage);
        return;
    }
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
    removeMarkedRows(list, remove);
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
    removeMarkedRows(list, remove);
}

namespace {

// The checksum stage over one list, shared with the worker threads that read
// the files. The workers reach each row through its Candidate and write only
// the fields of its content (Crc, ContentHash, FileMTimeNs, FileCTimeNs); the
// window's thread reads a row's names meanwhile and everything else only
// once they have all returned. When it stops waiting for a worker that does
// not return, the job takes the rows over, so that a worker never touches a
// freed row.
class TwinsReadJob final : public WorkerJob
{
public:
    enum class Stage { First, Last, Whole };
    enum State : quint8 {
        Pending, // not read yet
        Partial, // Key covers a part of the file
        Final,   // the row carries the checksum and digest of the whole file
        Failed,  // not read, or not as the search listed it: leaves the list
        Dropped, // no other file of its run is alike: leaves the list
    };

    // 16 bytes for each file: a search may read hundreds of thousands.
    struct Candidate
    {
        TFileInfoItem* Row = nullptr;
        quint32 Key = 0;         // what decides which files are still alike
        quint32 Folder : 28 = 0; // index into m_folders
        quint32 State : 4 = Pending;
    };

    // A folder of the candidates: opened by the first worker that reads one
    // of its files in a stage, shared by the others, closed after the last.
    struct FolderSlot
    {
        const TFileInfoItem* Row = nullptr; // one of its rows: its Folder, FolderDev and FolderIno
        std::unique_ptr<platform::OpenFolder> Open;
        std::atomic<int> Remaining{0}; // pieces of the stage not yet read
        bool Unopenable = false;
    };

    explicit TwinsReadJob(TFileInfo& list, const TTwinsOptions& options);

    void Work(int index, int worker) override;

    // The candidates of a stage, by folder: Pending ones for the first,
    // Partial ones after that. Sets the folders' counts.
    int PrepareStage(Stage stage);
    // Drops, within each run, the files alike no other; counts the files
    // that leave as done.
    void DropUnmatched();
    // Marks the rows that failed or were dropped, in list order.
    std::vector<char> Leavers() const;
    // Takes the rows over from the list, for workers that may still run.
    void AdoptRows(TFileInfo& list);

    TwinsCrcProgress Progress() const;

private:
    // The file a worker reads now. Start is 0 while it reads none, else the
    // number of the read (1, 2, ... in the order they started): a reader on
    // another thread trusts Index and Position only when Start was the same
    // before and after it read them.
    struct ReadSlot
    {
        std::atomic<qint64> Start{0};
        std::atomic<int> Index{-1};
        std::atomic<qint64> Position{0}; // bytes of the file read whole so far
    };

    const platform::OpenFolder* acquireFolder(FolderSlot& slot, int worker);
    void releaseFolder(FolderSlot& slot);
    std::mutex& lockOf(const FolderSlot& slot)
    {
        return m_folderLocks[static_cast<size_t>(&slot - m_folders.get()) % kFolderLocks];
    }
    void readFirst(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot);
    void readLast(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot);
    // Reads the whole file into the row; false when it cannot be trusted.
    bool readWhole(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot);
    void fail(Candidate& candidate, qint64 counted);
    void countRead(qint64 bytes);

    static constexpr size_t kFolderLocks = 64;
    static constexpr int kPieceFiles = 64;
    static constexpr qint64 kPieceBytes = 8 << 20;

    std::vector<Candidate> m_candidates; // in list order
    std::vector<int> m_runStarts;        // the first candidate of each run, then the count
    std::vector<int> m_byFolder;         // the candidates ordered by folder
    std::unique_ptr<FolderSlot[]> m_folders;
    size_t m_folderCount = 0;
    std::mutex m_folderLocks[kFolderLocks];
    // One resolver per worker number: a resolver keeps its mounts open and
    // is not shared between threads.
    std::vector<std::unique_ptr<platform::FolderResolver>> m_resolvers;
    std::vector<std::unique_ptr<TFileInfoItem>> m_adoptedRows;

    Stage m_stage = Stage::First;
    std::vector<int> m_items; // the stage's candidates in reading order
    // The stage's work in pieces: a run of m_items in one folder (start,
    // count), so that a worker opens a small folder alone and reads all of
    // it, while the files of a large folder still spread over the workers.
    std::vector<std::pair<int, int>> m_pieces;

    // A new seed for every search: no content can be made in advance to
    // collide with another's digest.
    const quint64 m_seed = QRandomGenerator::system()->generate64();
    std::atomic<qint64> m_bytesRead{0};
    std::atomic<qint64> m_kbRead{0};
    std::atomic<qint64> m_done{0};       // bytes read of whole files, and the sizes of the files settled otherwise
    std::unique_ptr<ReadSlot[]> m_reads; // one for each worker number
    std::atomic<qint64> m_readsStarted{0};
    std::atomic<int> m_lastStarted{-1};
};

TwinsReadJob::TwinsReadJob(TFileInfo& list, const TTwinsOptions& options)
{
    const int count = list.Count();
    m_candidates.resize(static_cast<size_t>(count));
    // The rows of one folder share one copy of its text (TFileInfo keeps it
    // so): a folder is found by where its text lies. A folder whose rows hold
    // copies of their own is opened once for each copy, which costs a little
    // time and nothing else.
    QHash<const void*, quint32> folderIndex;
    std::vector<const TFileInfoItem*> folderRows; // the first row of each folder
    for (int i = 0; i < count; ++i) {
        TFileInfoItem* row = list.Items(i);
        auto it = folderIndex.constFind(row->Folder.constData());
        if (it == folderIndex.constEnd()) {
            it = folderIndex.insert(row->Folder.constData(), static_cast<quint32>(folderRows.size()));
            folderRows.push_back(row);
        }
        m_candidates[static_cast<size_t>(i)].Row = row;
        m_candidates[static_cast<size_t>(i)].Folder = it.value();
        if (i == 0 || !TwinsFirstPassEqual(*list.Items(i - 1), *row, options)) {
            m_runStarts.push_back(i);
        }
    }
    m_runStarts.push_back(count);

    m_folderCount = folderRows.size();
    m_folders = std::make_unique<FolderSlot[]>(m_folderCount);
    std::vector<int> firstOfFolder(m_folderCount + 1, 0);
    for (size_t f = 0; f < m_folderCount; ++f) {
        m_folders[f].Row = folderRows[f];
    }
    for (const Candidate& candidate : m_candidates) {
        ++firstOfFolder[candidate.Folder + 1];
    }
    for (size_t f = 0; f < m_folderCount; ++f) {
        firstOfFolder[f + 1] += firstOfFolder[f];
    }
    m_byFolder.resize(m_candidates.size());
    for (int i = 0; i < count; ++i) {
        m_byFolder[static_cast<size_t>(firstOfFolder[m_candidates[static_cast<size_t>(i)].Folder]++)] = i;
    }
    m_resolvers.resize(static_cast<size_t>(WorkerThreadCount()));
    m_reads = std::make_unique<ReadSlot[]>(static_cast<size_t>(WorkerThreadCount()));
}

int TwinsReadJob::PrepareStage(Stage stage)
{
    m_stage = stage;
    m_items.clear();
    m_pieces.clear();
    const quint32 wanted = stage == Stage::First ? Pending : Partial;
    qint64 pieceBytes = 0;
    for (const int c : m_byFolder) {
        const Candidate& candidate = m_candidates[static_cast<size_t>(c)];
        if (candidate.State != wanted) {
            continue;
        }
        const qint64 bytes = stage == Stage::Whole ? candidate.Row->Size : kTwinsFirstBlock;
        const bool sameFolder =
            !m_pieces.empty() && m_candidates[static_cast<size_t>(m_items.back())].Folder == candidate.Folder;
        if (!sameFolder || m_pieces.back().second == kPieceFiles || pieceBytes + bytes > kPieceBytes) {
            m_pieces.emplace_back(static_cast<int>(m_items.size()), 0);
            ++m_folders[candidate.Folder].Remaining;
            pieceBytes = 0;
        }
        m_items.push_back(c);
        ++m_pieces.back().second;
        pieceBytes += bytes;
    }
    return static_cast<int>(m_pieces.size());
}

void TwinsReadJob::DropUnmatched()
{
    std::vector<std::pair<quint32, int>> alive;
    for (size_t r = 0; r + 1 < m_runStarts.size(); ++r) {
        alive.clear();
        for (int c = m_runStarts[r]; c < m_runStarts[r + 1]; ++c) {
            const Candidate& candidate = m_candidates[static_cast<size_t>(c)];
            if (candidate.State == Partial || candidate.State == Final) {
                alive.emplace_back(candidate.Key, c);
            }
        }
        std::sort(alive.begin(), alive.end());
        for (size_t k = 0; k < alive.size(); ++k) {
            const bool matched = (k > 0 && alive[k - 1].first == alive[k].first) ||
                                 (k + 1 < alive.size() && alive[k + 1].first == alive[k].first);
            if (!matched) {
                Candidate& candidate = m_candidates[static_cast<size_t>(alive[k].second)];
                if (candidate.State == Partial) {
                    m_done += candidate.Row->Size;
                }
                candidate.State = Dropped;
            }
        }
    }
}

std::vector<char> TwinsReadJob::Leavers() const
{
    std::vector<char> leavers(m_candidates.size(), 0);
    for (size_t c = 0; c < m_candidates.size(); ++c) {
        const quint32 state = m_candidates[c].State;
        leavers[c] = state == Failed || state == Dropped ? 1 : 0;
    }
    return leavers;
}

void TwinsReadJob::AdoptRows(TFileInfo& list)
{
    m_adoptedRows.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        m_adoptedRows.push_back(list.SetItem(i, nullptr));
    }
    list.Clear();
}

TwinsCrcProgress TwinsReadJob::Progress() const
{
    TwinsCrcProgress progress;
    // Of the files being read, the one read longest: while a large file is
    // read, the small ones read beside it come and go, and the bytes read
    // climb with the large one.
    qint64 earliest = 0;
    for (int w = 0; w < WorkerThreadCount(); ++w) {
        const ReadSlot& slot = m_reads[static_cast<size_t>(w)];
        const qint64 start = slot.Start;
        if (start == 0 || (earliest != 0 && start > earliest)) {
            continue;
        }
        const int index = slot.Index;
        const qint64 position = slot.Position;
        if (slot.Start == start) {
            earliest = start;
            progress.FileIndex = index;
            progress.FilePosition = position;
        }
    }
    if (earliest == 0) {
        progress.FileIndex = m_lastStarted;
    }
    progress.BytesRead = m_bytesRead;
    progress.KBRead = m_kbRead;
    progress.BytesDone = m_done;
    return progress;
}

const platform::OpenFolder* TwinsReadJob::acquireFolder(FolderSlot& slot, int worker)
{
    const std::lock_guard lock(lockOf(slot));
    if (!slot.Open && !slot.Unopenable) {
        std::unique_ptr<platform::FolderResolver>& resolver = m_resolvers[static_cast<size_t>(worker)];
        if (!resolver) {
            resolver = std::make_unique<platform::FolderResolver>();
        }
        // The folder the search listed, reached again without links: one
        // replaced since is not read at all.
        auto open = std::make_unique<platform::OpenFolder>(
            resolver->open(slot.Row->Folder, {slot.Row->FolderDev, slot.Row->FolderIno}));
        if (open->isOpen()) {
            slot.Open = std::move(open);
        } else {
            slot.Unopenable = true;
        }
    }
    return slot.Open.get();
}

void TwinsReadJob::releaseFolder(FolderSlot& slot)
{
    if (--slot.Remaining == 0) {
        const std::lock_guard lock(lockOf(slot));
        slot.Open.reset();
    }
}

void TwinsReadJob::countRead(qint64 bytes)
{
    m_bytesRead += bytes;
    m_kbRead += bytes / 1024;
}

void TwinsReadJob::fail(Candidate& candidate, qint64 counted)
{
    candidate.State = Failed;
    m_done += candidate.Row->Size - counted;
}

void TwinsReadJob::Work(int index, int worker)
{
    const auto [start, count] = m_pieces[static_cast<size_t>(index)];
    FolderSlot& slot = m_folders[m_candidates[static_cast<size_t>(m_items[static_cast<size_t>(start)])].Folder];
    const platform::OpenFolder* folder = acquireFolder(slot, worker);
    ReadSlot& read = m_reads[static_cast<size_t>(worker)];
    platform::ContentFile file;
    for (int k = start; k < start + count && !Stop; ++k) {
        const int c = m_items[static_cast<size_t>(k)];
        Candidate& candidate = m_candidates[static_cast<size_t>(c)];
        const TFileInfoItem& row = *candidate.Row;
        read.Index = c;
        read.Position = 0;
        read.Start = ++m_readsStarted;
        m_lastStarted = c;
        // The very file the search listed, at the size it listed.
        if (!folder || !file.open(*folder, row.FileName, {row.FileDev, row.FileIno}) || file.stamp().size != row.Size) {
            fail(candidate, 0);
        } else if (m_stage == Stage::First) {
            readFirst(candidate, file, read);
        } else if (m_stage == Stage::Last) {
            readLast(candidate, file, read);
        } else {
            readWhole(candidate, file, read);
        }
        file.close();
        read.Start = 0;
    }
    releaseFolder(slot);
}

void TwinsReadJob::readFirst(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot)
{
    if (candidate.Row->Size <= kTwinsReadWholeFirst) {
        readWhole(candidate, file, slot);
        return;
    }
    const BlockDigest block = ReadBlockDigest(file, 0, kTwinsFirstBlock, m_seed);
    countRead(block.Bytes);
    if (!block.Read) {
        fail(candidate, 0);
        return;
    }
    candidate.Key = static_cast<quint32>(block.Key);
    candidate.State = Partial;
}

void TwinsReadJob::readLast(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot)
{
    const qint64 size = candidate.Row->Size;
    if (size <= kTwinsReadWholeLast) {
        readWhole(candidate, file, slot);
        return;
    }
    // Keyed on the first block's key: alike means alike at both ends.
    const BlockDigest block = ReadBlockDigest(file, size - kTwinsFirstBlock, kTwinsFirstBlock, m_seed ^ candidate.Key);
    countRead(block.Bytes);
    if (!block.Read) {
        fail(candidate, 0);
        return;
    }
    candidate.Key = static_cast<quint32>(block.Key);
}

bool TwinsReadJob::readWhole(Candidate& candidate, platform::ContentFile& file, ReadSlot& slot)
{
    TFileInfoItem& row = *candidate.Row;
    if (row.Size > kTwinsFirstBlock) {
        file.adviseSequential();
    }
    qint64 counted = 0;
    const FileDigest digest = ReadFileDigest(file, 0, -1, 0xFFFFFFFFu, m_seed, [&](qint64 n) {
        countRead(n);
        m_done += n;
        counted += n;
        slot.Position += n;
        return !Stop;
    });
    // The whole file as the search listed it, and not changed while it was
    // read: a file written meanwhile is no proof of anything.
    if (!digest.Read || digest.Stopped || digest.Bytes != row.Size || !file.unchanged()) {
        fail(candidate, counted);
        return false;
    }
    row.Crc = ~digest.Crc;
    row.ContentHash = digest.Hash;
    row.FileMTimeNs = file.stamp().lastWriteNs;
    row.FileCTimeNs = file.stamp().changeNs;
    candidate.Key = static_cast<quint32>(digest.Hash.Low);
    candidate.State = Final;
    return true;
}

} // namespace

bool ComputeTwinChecksums(TFileInfo& list, const TTwinsOptions& options, const TwinsCrcEvents& events)
{
    std::shared_ptr<TwinsReadJob> job;
    platform::runPumping([&] { job = std::make_shared<TwinsReadJob>(list, options); });
    const auto poll = [&] { return !events.Progress || events.Progress(job->Progress()); };
    using Stage = TwinsReadJob::Stage;
    for (const Stage stage : {Stage::First, Stage::Last, Stage::Whole}) {
        int count = 0;
        platform::runPumping([&] { count = job->PrepareStage(stage); });
        const WorkOutcome outcome = RunOnWorkers(job, count, poll);
        if (outcome == WorkOutcome::Abandoned) {
            job->AdoptRows(list);
            return false;
        }
        if (outcome == WorkOutcome::Stopped) {
            return false;
        }
        if (stage != Stage::Whole) {
            platform::runPumping([&] { job->DropUnmatched(); });
        }
    }
    // The job's tables go before the rows that leave, and what both held is
    // given back before the rows are sorted again.
    platform::runPumping([&] {
        const std::vector<char> leavers = job->Leavers();
        job.reset();
        deleteMarkedRows(list, leavers);
        platform::releaseFreeMemory();
    });
    return true;
}

qint16 TwinGroupAfter(qint16 group, int steps)
{
    const int number = static_cast<quint16>(group);
    if (number < 1 || number > kTwinGroupCycle) {
        return static_cast<qint16>(number + steps);
    }
    const int offset = ((number - 1 + steps) % kTwinGroupCycle + kTwinGroupCycle) % kTwinGroupCycle;
    return static_cast<qint16>(1 + offset);
}

bool NumberTwinGroups(TFileInfo& list, const TTwinsOptions& options, const std::function<bool(int index)>& beforeRow)
{
    qint16 group = 1;
    const TFileInfoItem* groupFirst = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        if (beforeRow && !beforeRow(i)) {
            return false;
        }
        TFileInfoItem* row = list.Items(i);
        if (!groupFirst || !TwinsFullKeyEqual(*row, *groupFirst, options)) {
            groupFirst = row;
            group = TwinGroupAfter(group, 1);
        }
        row->Group = group;
    }
    return true;
}
