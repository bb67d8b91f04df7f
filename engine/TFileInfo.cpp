#include "engine/TFileInfo.h"

#include "core/Tools.h"
#include "engine/TextCollation.h"

#include <QHash>

#include <algorithm>
#include <numeric>

bool SortDescending = false;

namespace {

const TextCollation& sharedCollation()
{
    static const TextCollation collation;
    return collation;
}

int compareNumbers(auto a, auto b)
{
    return (a > b) - (a < b);
}

int unsignedGroupDifference(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return static_cast<int>(static_cast<quint16>(a->Group)) - static_cast<int>(static_cast<quint16>(b->Group));
}

int directed(int result)
{
    return SortDescending ? -result : result;
}

QString withTrailingBackslash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
}

} // namespace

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

void TFileInfoItem::ReadSizeAndDate()
{
    const QString fullName = GetFullName();
    Size = GetFileSize64(fullName);
    Date = GetFileDateTime(fullName);
}

void TFileInfoItem::SetChecked(bool value)
{
    if (value == m_checked) {
        return;
    }
    m_checked = value;
    if (m_onCheckChange) {
        m_onCheckChange(this, value);
    }
}

// ---------------------------------------------------------------------------
// Comparers

int CompareByName(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return directed(sharedCollation().compare(a->FileName, b->FileName));
}

int CompareBySize(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return directed(compareNumbers(a->Size, b->Size));
}

int CompareByLocation(const TFileInfoItem* a, const TFileInfoItem* b)
{
    if (a->Kind < ikFile || b->Kind < ikFile) {
        return directed(int(a->Kind) - int(b->Kind));
    }
    int result = sharedCollation().compare(a->Folder, b->Folder);
    if (result == 0) {
        result = sharedCollation().compare(a->FileName, b->FileName);
    }
    if (result == 0) {
        result = unsignedGroupDifference(a, b);
    }
    return directed(result);
}

int CompareByDate(const TFileInfoItem* a, const TFileInfoItem* b)
{
    return directed(compareNumbers(a->Date, b->Date));
}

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

TFileInfo::~TFileInfo() = default;

std::unique_ptr<TFileInfoItem> TFileInfo::SetItem(int index, std::unique_ptr<TFileInfoItem> item)
{
    std::swap(m_rows[static_cast<size_t>(index)], item);
    return item;
}

TFileInfoItem* TFileInfo::NewItem()
{
    auto row = std::make_unique<TFileInfoItem>();
    row->SetOnCheckChange([this](TFileInfoItem* sender, bool checked) { ItemCheckChange(sender, checked); });
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

TFileInfoItem* TFileInfo::AddFile(const QString& fileName, quint8 kind, TColor bkColor, TColor color, qint16 group,
                                  bool calcSize)
{
    const qsizetype split = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char(':')));
    QString folder = withTrailingBackslash(fileName.left(split + 1));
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

int TFileInfo::DeleteRows(const std::function<bool(const TFileInfoItem&)>& remove)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (remove(*m_rows[i])) {
            removeTotals(*m_rows[i]);
            m_rows[i].reset();
        } else {
            if (kept != i) {
                m_rows[kept] = std::move(m_rows[i]);
            }
            ++kept;
        }
    }
    const int removed = static_cast<int>(m_rows.size() - kept);
    m_rows.resize(kept);
    return removed;
}

void TFileInfo::Clear()
{
    m_rows.clear();
    m_totalSize = 0;
    m_checkedSize = 0;
    m_checkedCount = 0;
    m_lastFolder.clear();
}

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
    SortDescending = descending;
    if (column <= 4) {
        sortKeyed(column);
    }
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

// Sorts in the order of the column's comparer, with the collation keys of
// the texts computed once per row (once per distinct folder) instead of in
// every comparison.
void TFileInfo::sortKeyed(quint8 column)
{
    const size_t n = m_rows.size();
    const bool texts = column == 0 || column == 2 || column == 4;
    const TextCollation collation;
    std::vector<QCollatorSortKey> nameKeys;
    std::vector<QCollatorSortKey> folderKeys;
    std::vector<quint32> folderOf;
    if (texts) {
        nameKeys.reserve(n);
        folderOf.reserve(column == 0 ? 0 : n);
        QHash<QString, quint32> folderIndex;
        for (const auto& row : m_rows) {
            nameKeys.push_back(collation.sortKey(row->FileName));
            if (column != 0) {
                auto it = folderIndex.constFind(row->Folder);
                if (it == folderIndex.constEnd()) {
                    it = folderIndex.insert(row->Folder, static_cast<quint32>(folderKeys.size()));
                    folderKeys.push_back(collation.sortKey(row->Folder));
                }
                folderOf.push_back(it.value());
            }
        }
    }

    const auto rowAt = [&](quint32 i) { return m_rows[i].get(); };
    const auto byName = [&](quint32 i, quint32 j) {
        return compareKeyed(nameKeys[i], rowAt(i)->FileName, nameKeys[j], rowAt(j)->FileName);
    };
    const auto byFolder = [&](quint32 i, quint32 j) {
        return compareKeyed(folderKeys[folderOf[i]], rowAt(i)->Folder, folderKeys[folderOf[j]], rowAt(j)->Folder);
    };

    std::function<int(quint32, quint32)> compare;
    switch (column) {
    case 0:
        compare = byName;
        break;
    case 1:
        compare = [&](quint32 i, quint32 j) { return compareNumbers(rowAt(i)->Size, rowAt(j)->Size); };
        break;
    case 2:
        compare = [&](quint32 i, quint32 j) {
            const TFileInfoItem* a = rowAt(i);
            const TFileInfoItem* b = rowAt(j);
            if (a->Kind >= ikFile && b->Kind >= ikFile) {
                int result = byFolder(i, j);
                if (result == 0) {
                    result = byName(i, j);
                }
                return result != 0 ? result : unsignedGroupDifference(a, b);
            }
            return int(a->Kind) - int(b->Kind);
        };
        break;
    case 3:
        compare = [&](quint32 i, quint32 j) { return compareNumbers(rowAt(i)->Date, rowAt(j)->Date); };
        break;
    default:
        compare = [&](quint32 i, quint32 j) {
            const TFileInfoItem* a = rowAt(i);
            const TFileInfoItem* b = rowAt(j);
            int result = int(a->Kind) - int(b->Kind);
            if (result == 0) {
                result = unsignedGroupDifference(a, b);
            }
            if (result == 0) {
                result = byFolder(i, j);
            }
            return result != 0 ? result : byName(i, j);
        };
        break;
    }
    const bool negate = SortDescending && column != 4;

    std::vector<quint32> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](quint32 i, quint32 j) {
        const int result = compare(i, j);
        return negate ? result > 0 : result < 0;
    });

    std::vector<std::unique_ptr<TFileInfoItem>> sorted;
    sorted.reserve(n);
    for (const quint32 i : order) {
        sorted.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(sorted);
}

void TFileInfo::RemoveDuplicates()
{
    Sort(2, false);
    QString keptName;
    bool first = true;
    DeleteRows([&](const TFileInfoItem& row) {
        QString fullName = row.GetFullName();
        if (!first && fullName == keptName) {
            return true;
        }
        first = false;
        keptName = std::move(fullName);
        return false;
    });
}
