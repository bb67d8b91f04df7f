/*
 * Holds owned result rows with running totals: the size of all rows, and the size and count of the
 * checked rows. These totals are updated on every add, delete and check change; rows added here
 * share the list's check handler, which feeds the checked totals. Sorting builds compact integer
 * keys per row, ranks the distinct folders once and computes each name's collation key once, then
 * reorders the owned pointers. RemoveDuplicates sorts by location and drops neighbours that have
 * the same name. Large sets of removed rows are destroyed off the calling thread.
 */
#include "engine/TFileInfo.h"

#include "core/Tools.h"
#include "engine/TextCollation.h"
#include "engine/WorkerThreads.h"
#include "platform/Files.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>

// Set by ApplyOrder to the direction of the last order applied.
bool SortDescending = false;

namespace {

// Built on first use and shared by all the comparers.
const TextCollation& sharedCollation()
{
    static const TextCollation collation;
    return collation;
}

// Gives -1, 0 or 1 by comparing, so no subtraction can overflow.
int compareNumbers(auto a, auto b)
{
    return (a > b) - (a < b);
}

// Compared as unsigned, so group -1 (65535) ranks after every group of zero or above.
int unsignedGroupDifference(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return static_cast<int>(static_cast<quint16>(a->Group)) - static_cast<int>(static_cast<quint16>(b->Group));
}

int directed(int result, bool descending)
{
    return descending ? -result : result;
}

QString withTrailingBackslash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
}

} // namespace

// The date goes through the packed file-date form; when packing gives -1, the row's date is -1.0,
// the same value as for a missing file.
TDateTime ListingFileDate(qint64 lastWriteMSecs)
{
    const qint32 packed = DateTimeToFileDate(QDateTime::fromMSecsSinceEpoch(lastWriteMSecs));
    return packed == -1 ? -1.0 : FileDateToDateTime(packed);
}

// ---------------------------------------------------------------------------
// TFileInfoItem

QString TFileInfoItem::GetFullName() const
{
    return withTrailingBackslash(Folder) + FileName;
}

// When no such file exists, Size becomes 0 and Date -1.0, and the identity fields keep their old
// values.
void TFileInfoItem::ReadSizeAndDate()
{
    // Exactly the row's file: a name is never read as a pattern, nor matched
    // in another letter case.
    platform::FindData data;
    if (!platform::findExact(GetFullName(), data)) {
        Size = 0;
        Date = -1.0;
        return;
    }
    Size = data.size;
    Date = ListingFileDate(data.lastWriteMSecs);
    SetFileIdentity(data);
}

void TFileInfoItem::SetFileIdentity(const platform::FindData& listed)
{
    FileDev = listed.device;
    FileIno = listed.inode;
    FileMTimeNs = listed.lastWriteNs;
    FileCTimeNs = listed.changeNs;
}

// An owned handler is copied into a new allocation of this object's own; a shared handler is
// shared again. Assigning an object to itself changes nothing.
TFileInfoItem::CheckHandler& TFileInfoItem::CheckHandler::operator=(const CheckHandler& other)
{
    if (this != &other) {
        if (other.owned()) {
            own(*other.get());
        } else {
            share(other.get());
        }
    }
    return *this;
}

// The low bit of m_bits marks an owned handler, which is the only kind deleted here.
void TFileInfoItem::CheckHandler::reset()
{
    if (owned()) {
        delete get();
    }
    m_bits = 0;
}

void TFileInfoItem::CheckHandler::share(const TCheckChangeEvent* handler)
{
    reset();
    // Stored as the plain pointer, with the low bit clear because the handler is aligned, so the
    // handler counts as shared.
    m_bits = reinterpret_cast<quintptr>(handler);
}

// An empty handler leaves m_bits at 0, meaning no handler at all.
void TFileInfoItem::CheckHandler::own(TCheckChangeEvent handler)
{
    reset();
    if (handler) {
        m_bits = reinterpret_cast<quintptr>(new TCheckChangeEvent(std::move(handler))) | 1;
    }
}

// The row's own handler replaces the list's shared one, so this row's check changes no longer go
// through the list's handler.
void TFileInfoItem::SetOnCheckChange(TCheckChangeEvent handler)
{
    m_onCheckChange.own(std::move(handler));
}

const TCheckChangeEvent& TFileInfoItem::OnCheckChange() const
{
    // An empty function, so callers get a reference even when no handler is set.
    static const TCheckChangeEvent none;
    const TCheckChangeEvent* handler = m_onCheckChange.get();
    return handler ? *handler : none;
}

// Setting the current state again calls no handler, so the totals are not counted twice.
void TFileInfoItem::SetChecked(bool value)
{
    if (value == m_checked) {
        return;
    }
    m_checked = value;
    if (const TCheckChangeEvent* handler = m_onCheckChange.get(); handler && *handler) {
        (*handler)(this, value);
    }
}

// ---------------------------------------------------------------------------
// Comparers

int CompareByName(const TFileInfoItem* a, const TFileInfoItem* b, bool descending)
{
    return directed(sharedCollation().compare(a->FileName, b->FileName), descending);
}

int CompareBySize(const TFileInfoItem* a, const TFileInfoItem* b, bool descending)
{
    return directed(compareNumbers(a->Size, b->Size), descending);
}

// Virtual rows (Kind below ikFile) are ordered only by kind, and before all files; files are
// ordered by folder, then name, then unsigned group.
int CompareByLocation(const TFileInfoItem* a, const TFileInfoItem* b, bool descending)
{
    if (a->Kind < ikFile || b->Kind < ikFile) {
        return directed(int(a->Kind) - int(b->Kind), descending);
    }
    int result = sharedCollation().compare(a->Folder, b->Folder);
    if (result == 0) {
        result = sharedCollation().compare(a->FileName, b->FileName);
    }
    if (result == 0) {
        result = unsignedGroupDifference(a, b);
    }
    return directed(result, descending);
}

int CompareByDate(const TFileInfoItem* a, const TFileInfoItem* b, bool descending)
{
    return directed(compareNumbers(a->Date, b->Date), descending);
}

// Takes no direction: the order is kind, group, folder, then name.
int CompareByGroup(const TFileInfoItem* a, const TFileInfoItem* b)
{
    int result = int(a->Kind) - int(b->Kind);
    if (result == 0) {
        result = unsignedGroupDifference(a, b);
    }
    if (result == 0) {
        result = sharedCollation().compare(a->Folder, b->Folder);
    }
    if (result == 0) {
        result = sharedCollation().compare(a->FileName, b->FileName);
    }
    return result;
}

// ---------------------------------------------------------------------------
// TFileInfo

TFileInfo::~TFileInfo()
{
    disposeRows(std::move(m_rows));
}

// `rows` may be bound to m_rows itself; the clear leaves it empty both after a hand-off and in the
// small case.
void TFileInfo::disposeRows(std::vector<std::unique_ptr<TFileInfoItem>>&& rows)
{
    if (rows.size() >= kDisposeOffThreadAt) {
        DisposeOffThread(std::move(rows));
    }
    rows.clear();
}

std::unique_ptr<TFileInfoItem> TFileInfo::SetItem(int index, std::unique_ptr<TFileInfoItem> item)
{
    // Swaps the row in and returns the old one, without touching the totals or the check handler.
    std::swap(m_rows[static_cast<size_t>(index)], item);
    return item;
}

TFileInfoItem* TFileInfo::NewItem()
{
    auto row = std::make_unique<TFileInfoItem>();
    // Sharing the list's handler routes this row's check changes into the list's totals.
    row->m_onCheckChange.share(&m_checkHandler);
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

// A row built elsewhere counts in the total, and also in the checked totals when it is already
// checked.
TFileInfoItem* TFileInfo::AppendRow(std::unique_ptr<TFileInfoItem> row)
{
    row->m_onCheckChange.share(&m_checkHandler);
    m_totalSize += row->Size;
    if (row->Checked()) {
        m_checkedSize += row->Size;
        m_checkedCount += 1;
    }
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

// "C:\\a\\b.txt" splits at the last backslash into "C:\\a\\" and "b.txt". "C:x" splits after the
// colon, giving the folder "C:\\". A bare "name" has split -1, giving the folder "\\".
TFileInfoItem* TFileInfo::AddFile(const QString& fileName, quint8 kind, TColor bkColor, TColor color, qint16 group,
                                  bool calcSize)
{
    // The name follows the last "\\"; a ":" is only ever a drive's ("C:name"),
    // since a name holding one is spelled with an escape.
    qsizetype split = fileName.lastIndexOf(QLatin1Char('\\'));
    if (split < 0 && fileName.size() >= 2 && fileName[1] == QLatin1Char(':')) {
        split = 1;
    }
    QString folder = withTrailingBackslash(fileName.left(split + 1));
    // An equal folder reuses m_lastFolder, so the rows of one folder share one QString's data.
    if (folder == m_lastFolder) {
        folder = m_lastFolder;
    } else {
        m_lastFolder = folder;
    }
    TFileInfoItem* row = NewItem();
    row->FileName = fileName.mid(split + 1);
    row->Folder = folder;
    row->Kind = kind;
    row->BkColor = bkColor;
    row->Color = color;
    row->Group = group;
    // Without calcSize, Size keeps its default and TotalSize is not changed.
    if (calcSize) {
        row->ReadSizeAndDate();
        m_totalSize += row->Size;
    }
    return row;
}

TFileInfoItem* TFileInfo::AddFoundFile(const QString& folder, const QString& name, qint64 size, TDateTime date,
                                       quint8 kind, TColor bkColor, TColor color, qint16 group)
{
    if (folder != m_lastFolder) {
        m_lastFolder = folder;
    }
    TFileInfoItem* row = NewItem();
    // The row takes m_lastFolder, so a run of rows in one folder shares its string data. The given
    // size always counts in the total.
    row->Folder = m_lastFolder;
    row->FileName = name;
    row->Size = size;
    row->Date = date;
    row->Kind = kind;
    row->BkColor = bkColor;
    row->Color = color;
    row->Group = group;
    m_totalSize += size;
    return row;
}

// A virtual row: folder and name are stored as given, with no split.
TFileInfoItem* TFileInfo::AddEntry(const QString& folder, const QString& fileName, quint8 kind, TColor bkColor,
                                   TColor color, qint16 group, bool calcSize)
{
    TFileInfoItem* row = NewItem();
    row->Folder = folder;
    row->FileName = fileName;
    row->Kind = kind;
    row->BkColor = bkColor;
    row->Color = color;
    row->Group = group;
    if (calcSize) {
        row->ReadSizeAndDate();
        m_totalSize += row->Size;
    }
    return row;
}

void TFileInfo::removeTotals(const TFileInfoItem& row)
{
    if (row.Checked()) {
        m_checkedSize -= row.Size;
        m_checkedCount -= 1;
    }
    m_totalSize -= row.Size;
}

void TFileInfo::Delete(int index)
{
    const auto it = m_rows.begin() + index;
    removeTotals(**it);
    m_rows.erase(it);
}

// Compacts the rows in one pass while keeping their order. Totals are removed row by row, the
// removed rows are freed together, and the count of removed rows is returned.
int TFileInfo::DeleteRows(const std::function<bool(const TFileInfoItem&)>& remove)
{
    size_t kept = 0;
    std::vector<std::unique_ptr<TFileInfoItem>> removed;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (remove(*m_rows[i])) {
            removeTotals(*m_rows[i]);
            removed.push_back(std::move(m_rows[i]));
        } else {
            if (kept != i) {
                m_rows[kept] = std::move(m_rows[i]);
            }
            ++kept;
        }
    }
    m_rows.resize(kept);
    const int count = static_cast<int>(removed.size());
    disposeRows(std::move(removed));
    return count;
}

void TFileInfo::Clear()
{
    disposeRows(std::move(m_rows));
    m_rows.clear();
    m_totalSize = 0;
    m_checkedSize = 0;
    m_checkedCount = 0;
    m_lastFolder.clear();
}

// Receives the new state; checking adds the row's size and one to the checked totals, unchecking
// subtracts them.
void TFileInfo::ItemCheckChange(TFileInfoItem* sender, bool checked)
{
    if (checked) {
        m_checkedSize += sender->Size;
        m_checkedCount += 1;
    } else {
        m_checkedSize -= sender->Size;
        m_checkedCount -= 1;
    }
}

// Goes through SetChecked, so the handler brings the checked totals down to zero.
void TFileInfo::UncheckAll()
{
    for (const auto& row : m_rows) {
        if (row->Checked()) {
            row->SetChecked(false);
        }
    }
}

void TFileInfo::Sort(quint8 column, bool descending)
{
    ApplyOrder(SortedOrder(column, descending), descending);
}

std::vector<quint32> TFileInfo::SortedOrder(quint8 column, bool descending) const
{
    // Columns 0 to 4 are name, size, location, date and group. Any other column gives an empty
    // order, which ApplyOrder rejects for a non-empty list.
    return column <= 4 ? sortKeyed(column, descending) : std::vector<quint32>();
}

void TFileInfo::ApplyOrder(const std::vector<quint32>& order, bool descending)
{
    // The direction is recorded even when the order is rejected.
    SortDescending = descending;
    // The only check is the length: the order must be a permutation of the current indices.
    if (order.size() != m_rows.size()) {
        return;
    }
    std::vector<std::unique_ptr<TFileInfoItem>> sorted;
    sorted.reserve(m_rows.size());
    for (const quint32 index : order) {
        sorted.push_back(std::move(m_rows[index]));
    }
    m_rows = std::move(sorted);
}

void TFileInfo::CustomSort(const TFileInfoCompare& compare)
{
    // A merge sort: a comparer that is not a strict order gives some order,
    // never a read outside the list.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const std::unique_ptr<TFileInfoItem>& a, const std::unique_ptr<TFileInfoItem>& b) {
                         return compare(a.get(), b.get()) < 0;
                     });
}

namespace {

// An order-preserving unsigned image of a signed number or of a date.
quint64 orderedBits(qint64 value)
{
    // Flipping the sign bit orders the values as unsigned: -1 becomes 0x7FFF... and 0 becomes
    // 0x8000....
    return quint64(value) ^ (quint64(1) << 63);
}

quint64 orderedBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative doubles have all their bits inverted, and others get the sign bit set, so -1.0 <
    // 0.0 < 1.0 keeps its order. The unknown date -1.0 sorts before every real date.
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

// One row as a sort sees it: the integer keys side by side in one array, so
// that most comparisons never touch the rows or their texts.
struct SortEntry
{
    // The first integer key of the column; every row gets 0 when sorting by name.
    quint64 primary = 0;
    // First the folder's index in distinctFolders, then its rank in collation order.
    quint32 folderRank = 0;
    // The row's position before the sort, which is also the output order.
    quint32 index = 0;
    quint16 group = 0;
    bool byText = false; // ties on primary and folder go on to the name
};

// The collation keys of the rows' names, computed once per sort.
std::vector<QCollatorSortKey> collationKeys(const std::vector<std::unique_ptr<TFileInfoItem>>& rows)
{
    const TextCollation collation;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        keys.push_back(collation.sortKey(row->FileName));
    }
    return keys;
}

} // namespace

// Sorts in the order of the column's comparer. Numbers, kinds and groups are
// compared as integers; folders by their rank among the distinct folders;
// names by collation keys computed once per row.
std::vector<quint32> TFileInfo::sortKeyed(quint8 column, bool descending) const
{
    // Column 0 compares names alone, since primary and folderRank are 0 for every row. Column 4
    // orders by kind and group, then folder, then name, in the same order as CompareByGroup.
    const size_t n = m_rows.size();
    const TextCollation collation;
    std::vector<SortEntry> entries(n);
    std::vector<QCollatorSortKey> nameKeys;
    const bool names = column == 0 || column == 2 || column == 4;
    const bool folders = column == 2 || column == 4;
    if (names) {
        nameKeys = collationKeys(m_rows);
    }
    QHash<QString, quint32> folderIndex;
    std::vector<QString> distinctFolders;
    for (size_t i = 0; i < n; ++i) {
        const TFileInfoItem& row = *m_rows[i];
        SortEntry& e = entries[i];
        e.index = quint32(i);
        if (folders) {
            auto it = folderIndex.constFind(row.Folder);
            if (it == folderIndex.constEnd()) {
                it = folderIndex.insert(row.Folder, quint32(distinctFolders.size()));
                distinctFolders.push_back(row.Folder);
            }
            e.folderRank = it.value();
        }
        switch (column) {
        case 0:
            e.byText = true;
            break;
        case 1:
            e.primary = orderedBits(row.Size);
            break;
        case 2:
            // Virtual rows by kind, before all files; files mixed whatever their kind.
            e.byText = row.Kind >= ikFile;
            // Every file gets ikFile, so files mix whatever their kind. A virtual row keeps its
            // own kind, which is below ikFile, and byText false, so virtual rows of one kind stay
            // in list order.
            e.primary = e.byText ? quint64(ikFile) : quint64(row.Kind);
            e.group = quint16(row.Group);
            break;
        case 3:
            e.primary = orderedBits(row.Date);
            break;
        default:
            e.byText = true;
            // Kind in the high bits and group as quint16, so group -1 ranks after the others, as
            // in unsignedGroupDifference.
            e.primary = (quint64(row.Kind) << 16) | quint16(row.Group);
            break;
        }
    }
    // With folders first seen as "b\\" then "a\\", the indices are 0 and 1, the sorted order is
    // [1, 0], and the ranks are rank[1] = 0 and rank[0] = 1.
    if (folders) {
        // Folder index -> rank in collation order.
        std::vector<QCollatorSortKey> folderKeys;
        folderKeys.reserve(distinctFolders.size());
        for (const QString& folder : distinctFolders) {
            folderKeys.push_back(collation.sortKey(folder));
        }
        std::vector<quint32> order(distinctFolders.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return compareKeyed(folderKeys[a], distinctFolders[a], folderKeys[b], distinctFolders[b]) < 0;
        });
        std::vector<quint32> rank(order.size());
        for (quint32 r = 0; r < order.size(); ++r) {
            rank[order[r]] = r;
        }
        for (SortEntry& e : entries) {
            e.folderRank = rank[e.folderRank];
        }
    }

    // Returns 0 unless both rows compare by text, so stable_sort keeps such ties in list order.
    const auto compare = [&](const SortEntry& a, const SortEntry& b) {
        if (a.primary != b.primary) {
            return a.primary < b.primary ? -1 : 1;
        }
        if (!a.byText || !b.byText) {
            return 0;
        }
        if (a.folderRank != b.folderRank) {
            return a.folderRank < b.folderRank ? -1 : 1;
        }
        const int byName =
            compareKeyed(nameKeys[a.index], m_rows[a.index]->FileName, nameKeys[b.index], m_rows[b.index]->FileName);
        // Only column 2 breaks a tie on the name by group.
        if (byName != 0 || column != 2) {
            return byName;
        }
        return int(a.group) - int(b.group);
    };
    // Descending inverts the test rather than the result, so equal rows keep list order. Column 4
    // ignores the direction, as CompareByGroup does.
    const bool negate = descending && column != 4;
    std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        const int result = compare(a, b);
        return negate ? result > 0 : result < 0;
    });

    std::vector<quint32> order;
    order.reserve(n);
    for (const SortEntry& e : entries) {
        order.push_back(e.index);
    }
    return order;
}

// After an ascending sort by location, rows with identical folder and name are neighbours, and the
// first of each run is kept. kept stays valid while DeleteRows moves only the owning pointers.
void TFileInfo::RemoveDuplicates()
{
    Sort(2, false);
    const TFileInfoItem* kept = nullptr;
    DeleteRows([&](const TFileInfoItem& row) {
        if (kept) {
            const bool plainFolders =
                kept->Folder.endsWith(QLatin1Char('\\')) && row.Folder.endsWith(QLatin1Char('\\'));
            // When either folder lacks its trailing backslash the full names are compared, so
            // "C:\\a" with "b" matches "C:\\a\\" with "b".
            const bool same = plainFolders ? row.FileName == kept->FileName && row.Folder == kept->Folder
                                           : row.GetFullName() == kept->GetFullName();
            if (same) {
                return true;
            }
        }
        kept = &row;
        return false;
    });
}
