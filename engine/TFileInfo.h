#pragma once

// The result list of a search: rows of found files and virtual category rows,
// with running totals of all rows and of the checked rows, and sort orders.
// Every window that shows search results reads it in place.

#include "core/DateTime.h"
#include "engine/CleanTypes.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
struct FindData;
}

// A 128-bit digest of a file's whole content, read in the same pass as its
// CRC-32: equal contents are told apart from chance CRC collisions by it.
struct TContentHash
{
    quint64 Low = 0;
    quint64 High = 0;
    auto operator<=>(const TContentHash&) const = default;
};

// One row. A virtual row (kinds 0-2) holds a description in Folder and a
// braced caption such as "{Internet Explorer}" in FileName.
class TFileInfoItem
{
public:
    QString Folder;   // ends in "\" for files
    QString FileName; // without folder
    qint64 Size = 0;
    TDateTime Date = 0;       // -1.0 when unknown, 0 for virtual rows
    TContentHash ContentHash; // filled by the duplicate search only, beside Crc
    // The identity of the file a search found (host device and inode; 0 and 0
    // when unknown): hard links of one file share it.
    quint64 FileDev = 0;
    quint64 FileIno = 0;
    // Last-write and status-change times of that file (nanoseconds since
    // 1970 UTC; 0 when unknown) as the search listed it, or as the duplicate
    // search read its content: with Size, what a deletion checks is still so.
    qint64 FileMTimeNs = 0;
    qint64 FileCTimeNs = 0;
    // Device and inode of Folder as the search saw it (0 when not known): a
    // deletion acts only in that very folder.
    quint64 FolderDev = 0;
    quint64 FolderIno = 0;
    TColor BkColor = 0;
    TColor Color = 0;
    quint32 Crc = 0; // filled by the duplicate search only
    // Mask-group index (kind 4), -1 for a zero-length file of the zero-length
    // mode, the category id (kinds 0-2, 5, 6) or a duplicate-group number.
    qint16 Group = 0;
    quint8 Kind = 0;

    // Folder with a trailing "\" added when missing, then FileName.
    QString GetFullName() const;
    // Size and date of exactly the file of GetFullName (0 and -1.0 when there
    // is none), with its identity.
    void ReadSizeAndDate();
    // The identity and times of the file as its listing gives them (FileDev,
    // FileIno, FileMTimeNs, FileCTimeNs), what a deletion checks is still so.
    void SetFileIdentity(const platform::FindData& listed);
    void SetSize(qint64 value) { Size = value; }

    bool Checked() const { return m_checked; }
    // Stores a changed value and then notifies OnCheckChange; an equal value does nothing.
    void SetChecked(bool value);
    void SetOnCheckChange(TCheckChangeEvent handler);
    const TCheckChangeEvent& OnCheckChange() const;

private:
    friend class TFileInfo;

    // The check handler of a row in one pointer: the list's one handler,
    // shared by all its rows, or a handler of the row's own, which the row
    // owns (marked in the pointer's lowest bit) and a copy of the row copies.
    class CheckHandler
    {
    public:
        CheckHandler() = default;
        ~CheckHandler() { reset(); }
        CheckHandler(const CheckHandler& other) { *this = other; }
        CheckHandler& operator=(const CheckHandler& other);
        void share(const TCheckChangeEvent* handler);
        void own(TCheckChangeEvent handler);
        const TCheckChangeEvent* get() const
        {
            return reinterpret_cast<const TCheckChangeEvent*>(m_bits & ~quintptr(1));
        }

    private:
        bool owned() const { return (m_bits & 1) != 0; }
        void reset();
        quintptr m_bits = 0;
    };

    // A list holds many rows: the fields are ordered so that no padding lies
    // between them.
    bool m_checked = false;
    CheckHandler m_onCheckChange;
};

// The date of a row from a listing's last-write time (milliseconds since
// 1970 UTC), as GetFileDateTime gives it: local time at the file date's
// 2-second resolution; -1.0 when it cannot be represented.
TDateTime ListingFileDate(qint64 lastWriteMSecs);

// A comparer of two rows: negative, zero or positive.
using TFileInfoCompare = std::function<int(const TFileInfoItem* a, const TFileInfoItem* b)>;

// The last direction asked of TFileInfo::Sort, shared by every list. Nothing
// sorts by it: the sorts and comparers take their direction as an argument.
extern bool SortDescending;

// Texts compare in the user's locale without regard to case (identical texts
// only are equal: see TextCollation). All but CompareByGroup are negated when
// descending.
int CompareByName(const TFileInfoItem* a, const TFileInfoItem* b, bool descending);
int CompareBySize(const TFileInfoItem* a, const TFileInfoItem* b, bool descending);
// Files (kind 4 and above) by folder, name and unsigned group; otherwise the
// difference of the kinds, so virtual rows come first.
int CompareByLocation(const TFileInfoItem* a, const TFileInfoItem* b, bool descending);
int CompareByDate(const TFileInfoItem* a, const TFileInfoItem* b, bool descending);
// Kind, unsigned group (-1 sorts last), folder, name; always ascending.
int CompareByGroup(const TFileInfoItem* a, const TFileInfoItem* b);

class TFileInfo
{
public:
    TFileInfo() = default;
    ~TFileInfo();
    TFileInfo(const TFileInfo&) = delete;
    TFileInfo& operator=(const TFileInfo&) = delete;

    int Count() const { return static_cast<int>(m_rows.size()); }
    // Sum of the sizes of rows added with size calculation, plus what the
    // junk cleaner adds for its virtual rows.
    qint64 TotalSize() const { return m_totalSize; }
    void AddToTotalSize(qint64 bytes) { m_totalSize += bytes; }
    qint64 CheckedSize() const { return m_checkedSize; }
    qint64 CheckedCount() const { return m_checkedCount; }

    // 0-based; the index is not checked.
    TFileInfoItem* Items(int index) const { return m_rows[static_cast<size_t>(index)].get(); }
    TFileInfoItem* GetItem(int index) const { return Items(index); }
    // Puts a row in place of row index and hands back the row it replaces.
    // The totals do not change; the new row keeps its own check handler.
    std::unique_ptr<TFileInfoItem> SetItem(int index, std::unique_ptr<TFileInfoItem> item);

    // Makes room for count rows in all: appending up to that many moves no
    // row pointers.
    void Reserve(size_t count) { m_rows.reserve(count); }

    // Appends an empty row whose check changes update this list's totals.
    TFileInfoItem* NewItem();
    // A row from a full path, split after the last "\" (or the drive's ":"
    // of "C:name"); with calcSize the size and date of exactly that file are
    // read and the size is added to TotalSize.
    TFileInfoItem* AddFile(const QString& fileName, quint8 kind, TColor bkColor, TColor color, qint16 group,
                           bool calcSize);
    // The same with size and date already known (from a listing); the size
    // is added to TotalSize.
    TFileInfoItem* AddFoundFile(const QString& folder, const QString& name, qint64 size, TDateTime date, quint8 kind,
                                TColor bkColor, TColor color, qint16 group);
    // Appends a row made elsewhere (on a worker thread, say): its check
    // changes update this list's totals, and its size is added to TotalSize.
    TFileInfoItem* AppendRow(std::unique_ptr<TFileInfoItem> row);
    // A row from two texts stored unchanged (virtual rows).
    TFileInfoItem* AddEntry(const QString& folder, const QString& fileName, quint8 kind, TColor bkColor, TColor color,
                            qint16 group, bool calcSize);

    // Removes one row; the totals follow. O(Count): to remove many rows use DeleteRows.
    void Delete(int index);
    // Removes every row for which remove(row) is true, in one pass over the
    // rows in list order; the totals follow. Returns the number of rows removed.
    int DeleteRows(const std::function<bool(const TFileInfoItem&)>& remove);
    void Clear();

    // The rows' check handler: adds or subtracts the row in the checked totals.
    void ItemCheckChange(TFileInfoItem* sender, bool checked);
    void UncheckAll();

    // Stores descending in SortDescending, then sorts by column: 0 name,
    // 1 size, 2 location, 3 date, 4 group (always ascending); any other
    // column leaves the order as it is.
    void Sort(quint8 column, bool descending);
    // The order Sort(column, descending) gives, as the rows' indexes (empty
    // for a column that leaves the order as it is). It only reads the rows:
    // another thread may read them meanwhile, none may change them.
    std::vector<quint32> SortedOrder(quint8 column, bool descending) const;
    // Stores descending in SortDescending and puts the rows in order, a
    // permutation of their indexes as SortedOrder gives it; any other order
    // (of another length) leaves the rows as they are.
    void ApplyOrder(const std::vector<quint32>& order, bool descending);
    void CustomSort(const TFileInfoCompare& compare);
    // Sorts by location, then drops each row whose full name equals that of
    // the row kept before it (exact comparison).
    void RemoveDuplicates();

private:
    void removeTotals(const TFileInfoItem& row);
    // Frees rows; a long list off the calling thread.
    static void disposeRows(std::vector<std::unique_ptr<TFileInfoItem>>&& rows);
    std::vector<quint32> sortKeyed(quint8 column, bool descending) const;

    // The check handler of every row this list made: ItemCheckChange.
    const TCheckChangeEvent m_checkHandler{
        [this](TFileInfoItem* sender, bool checked) { ItemCheckChange(sender, checked); }};
    std::vector<std::unique_ptr<TFileInfoItem>> m_rows;
    qint64 m_totalSize = 0;
    qint64 m_checkedSize = 0;
    qint64 m_checkedCount = 0;
    QString m_lastFolder; // shares one copy of a folder text between consecutive rows
};
