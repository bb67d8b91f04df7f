#pragma once

// Mask groups: a named, coloured list of file masks that drives a search.
// A searcher keeps two lists side by side, the include groups and the
// exclude groups; entry i of both is one group.

#include "engine/CleanTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TMaskItem
{
public:
    QStringList Masks; // in order; duplicates and empty masks allowed
    bool Enabled = false;
    QString Name;
    TColor Color = 0;
    qint64 FoundSize = 0;  // bytes found by the last search
    qint64 FoundCount = 0; // files found by the last search
    bool QuickSearch = false;

    // Appends each ";"-separated piece, empty pieces included; an empty text appends nothing.
    void AddMasks(const QString& text);
    void SetMasksText(const QString& text);
    // The masks joined with ";".
    QString GetMasksText() const;
    int GetMaskCount() const { return static_cast<int>(Masks.size()); }

    void SetColor(TColor value) { Color = value; }
    void SetEnabled(bool value) { Enabled = value; }
    void SetName(const QString& value) { Name = value; }
    void SetQuickSearch(bool value) { QuickSearch = value; }
};

class TMasks
{
public:
    TMasks() = default;
    TMasks(const TMasks&) = delete;
    TMasks& operator=(const TMasks&) = delete;

    TMaskItem* NewItem();
    // A new, disabled group.
    TMaskItem* AddGroup();
    // A new, disabled group with the ";"-separated masks of text.
    TMaskItem* AddFromText(const QString& text);
    void Delete(int index);
    void Clear();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // 0-based; the index is not checked.
    TMaskItem* GetItem(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    // Puts item in place of entry index and hands back the entry it replaces.
    std::unique_ptr<TMaskItem> SetItem(int index, std::unique_ptr<TMaskItem> item);
    int GetEnabledCount() const;

private:
    std::vector<std::unique_ptr<TMaskItem>> m_items;
};
