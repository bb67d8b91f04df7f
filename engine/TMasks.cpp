/*
 * Keeps the mask groups as items the list owns through unique_ptr, so a pointer handed out stays
 * valid until its group is deleted, replaced or cleared. Groups made by AddGroup or AddFromText
 * start disabled.
 */
#include "engine/TMasks.h"

#include "core/Tools.h"

void TMaskItem::AddMasks(const QString& text)
{
    LineToStrings(text, Masks);
}

void TMaskItem::SetMasksText(const QString& text)
{
    Masks.clear();
    AddMasks(text);
}

QString TMaskItem::GetMasksText() const
{
    return Masks.join(QLatin1Char(';'));
}

TMaskItem* TMasks::NewItem()
{
    m_items.push_back(std::make_unique<TMaskItem>());
    return m_items.back().get();
}

TMaskItem* TMasks::AddGroup()
{
    TMaskItem* item = NewItem();
    item->Enabled = false;
    return item;
}

TMaskItem* TMasks::AddFromText(const QString& text)
{
    TMaskItem* item = AddGroup();
    item->AddMasks(text);
    return item;
}

void TMasks::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
}

void TMasks::Clear()
{
    m_items.clear();
}

std::unique_ptr<TMaskItem> TMasks::SetItem(int index, std::unique_ptr<TMaskItem> item)
{
    // The swap leaves the replaced entry in item, so the caller takes ownership of it.
    std::swap(m_items[static_cast<size_t>(index)], item);
    return item;
}

int TMasks::GetEnabledCount() const
{
    int count = 0;
    for (const auto& item : m_items) {
        count += item->Enabled ? 1 : 0;
    }
    return count;
}
