#include "ui/cleaner/TwinsSearch.h"

#include "engine/FileCrc.h"

#include <vector>

bool TwinsCaseSensitive = false;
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

int compareCrc(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return TwinsCrcStage ? threeWay(a->Crc, b->Crc) : 0;
}

} // namespace

int CompareTwinsByName(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return compareNames(a->FileName, b->FileName, TwinsCaseSensitive);
}

int CompareTwinsBySizeName(const TFileInfoItem* a, const TFileInfoItem* b)
{
    if (const int bySize = threeWay(b->Size, a->Size)) {
        return bySize;
    }
    if (const int byCrc = compareCrc(a, b)) {
        return byCrc;
    }
    return CompareTwinsByName(a, b);
}

int CompareTwinsByNameSize(const TFileInfoItem* a, const TFileInfoItem* b)
{
    if (const int byName = CompareTwinsByName(a, b)) {
        return byName;
    }
    if (const int bySize = threeWay(a->Size, b->Size)) {
        return bySize;
    }
    return compareCrc(a, b);
}

int CompareTwinsByNameDate(const TFileInfoItem* a, const TFileInfoItem* b)
{
    if (const int byName = CompareTwinsByName(a, b)) {
        return byName;
    }
    if (const int byDate = threeWay(a->Date, b->Date)) {
        return byDate;
    }
    return compareCrc(a, b);
}

int CompareTwinsByNameSizeDate(const TFileInfoItem* a, const TFileInfoItem* b)
{
    if (const int byName = CompareTwinsByName(a, b)) {
        return byName;
    }
    if (const int bySize = threeWay(a->Size, b->Size)) {
        return bySize;
    }
    if (const int byDate = threeWay(a->Date, b->Date)) {
        return byDate;
    }
    return compareCrc(a, b);
}

TFileInfoCompare TwinsComparer(const TTwinsOptions& options)
{
    int (*compare)(const TFileInfoItem*, const TFileInfoItem*) = nullptr;
    const bool sized = options.Length || options.Content;
    if (options.Content && !options.Name) {
        compare = CompareTwinsBySizeName;
    } else if (!options.Date) {
        compare = sized ? CompareTwinsByNameSize : CompareTwinsByName;
    } else {
        compare = sized ? CompareTwinsByNameSizeDate : CompareTwinsByNameDate;
    }
    if (!options.SameDrive) {
        return compare;
    }
    return [compare](const TFileInfoItem* a, const TFileInfoItem* b) {
        if (const int byDrive = threeWay(driveLetter(*a), driveLetter(*b))) {
            return byDrive;
        }
        return compare(a, b);
    };
}

void SortTwins(TFileInfo& list, const TTwinsOptions& options)
{
    TwinsCaseSensitive = options.CaseSensitive;
    list.CustomSort(TwinsComparer(options));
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
    return TwinsFirstPassEqual(a, b, options) && (!options.Content || a.Crc == b.Crc);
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

bool ComputeTwinChecksums(TFileInfo& list, const TwinsCrcEvents& events)
{
    std::vector<char> buffer;
    std::vector<char> unreadable(static_cast<size_t>(list.Count()), 0);
    bool completed = true;
    for (int i = 0; i < list.Count(); ++i) {
        TFileInfoItem* row = list.Items(i);
        if (events.FileStarted && !events.FileStarted(i, *row)) {
            completed = false;
            break;
        }
        const FileCrcResult result = FileCrc32(row->GetFullName(), buffer, events.BlockRead);
        row->Crc = result.Crc;
        unreadable[static_cast<size_t>(i)] = result.Read ? 0 : 1;
        if (result.Stopped) {
            completed = false;
            break;
        }
    }
    int index = 0;
    list.DeleteRows([&](const TFileInfoItem&) { return unreadable[static_cast<size_t>(index++)] != 0; });
    return completed;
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
