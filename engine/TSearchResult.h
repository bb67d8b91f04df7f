#pragma once

// Per-category totals of a junk search, in the order in which the
// categories were first touched.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class TSearchResultItem
{
public:
    qint64 Count = 0;
    qint64 Size = 0;
    QString Name;        // the category caption
    qint32 GroupId = -1; // the category id; -1 when blank

    void SetCount(qint64 value) { Count = value; }
    void SetSize(qint64 value) { Size = value; }
    void SetName(const QString& value) { Name = value; }
    void SetGroupId(qint32 value) { GroupId = value; }
};

class TSearchResult
{
public:
    TSearchResult() = default;
    TSearchResult(const TSearchResult&) = delete;
    TSearchResult& operator=(const TSearchResult&) = delete;

    TSearchResultItem* NewItem();
    // A blank item: counts 0, GroupId -1, no name.
    TSearchResultItem* AddItem();
    // Always appends, even when an item of that id exists.
    TSearchResultItem* AddGroup(const QString& name, qint32 groupId);
    int IndexOfGroup(qint32 groupId) const;
    // Replaces the counts of the item of groupId, appending one named from
    // SpecialGroupNames when there is none.
    void SetTotals(qint32 groupId, qint64 count, qint64 size);
    void Clear();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // 0-based; the index is not checked.
    TSearchResultItem* GetItem(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    std::unique_ptr<TSearchResultItem> SetItem(int index, std::unique_ptr<TSearchResultItem> item);

private:
    std::vector<std::unique_ptr<TSearchResultItem>> m_items;
};
