/*
 * Keeps per-category totals as items the list owns. SetTotals finds a category by a linear search
 * on GroupId and creates its item on first use, taking the caption from SpecialGroupNames when the
 * id is 0 to 5.
 */
#include "engine/TSearchResult.h"

#include "engine/CleanTypes.h"

// Captions indexed by group id: SetTotals reads entry groupId, so their order is the ids' order.
const std::array<QString, 6> SpecialGroupNames = {
    QStringLiteral("Odkládací adresáře systému (TEMP)"), QStringLiteral("Odpadkové koše"),
    QStringLiteral("Uživatelem definované adresáře"),    QStringLiteral("InternetExplorer cache, cookies, historie"),
    QStringLiteral("Firefox cache, cookies, historie"),  QStringLiteral("MRUs - naposledy použité"),
};

std::array<TColor, 6> SpecialGroupColors = {clWindowText, clWindowText, clWindowText,
                                            clWindowText, clWindowText, clWindowText};

TSearchResultItem* TSearchResult::NewItem()
{
    m_items.push_back(std::make_unique<TSearchResultItem>());
    return m_items.back().get();
}

TSearchResultItem* TSearchResult::AddItem()
{
    TSearchResultItem* item = NewItem();
    item->Count = 0;
    item->Size = 0;
    item->GroupId = -1;
    item->Name.clear();
    return item;
}

TSearchResultItem* TSearchResult::AddGroup(const QString& name, qint32 groupId)
{
    TSearchResultItem* item = AddItem();
    item->Name = name;
    item->GroupId = groupId;
    return item;
}

int TSearchResult::IndexOfGroup(qint32 groupId) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->GroupId == groupId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TSearchResult::SetTotals(qint32 groupId, qint64 count, qint64 size)
{
    // IndexOfGroup returns the first match, so when AddGroup appended an id twice, only the first
    // of those items gets the totals.
    int index = IndexOfGroup(groupId);
    TSearchResultItem* item;
    if (index < 0) {
        // An id outside 0 to 5, such as -1 or 7, gets an empty caption; id 1 takes the second
        // name.
        const QString name =
            groupId >= 0 && groupId < int(SpecialGroupNames.size()) ? SpecialGroupNames[size_t(groupId)] : QString();
        item = AddGroup(name, groupId);
    } else {
        item = GetItem(index);
    }
    item->Count = count;
    item->Size = size;
}

void TSearchResult::Clear()
{
    m_items.clear();
}

std::unique_ptr<TSearchResultItem> TSearchResult::SetItem(int index, std::unique_ptr<TSearchResultItem> item)
{
    std::swap(m_items[static_cast<size_t>(index)], item);
    return item;
}
