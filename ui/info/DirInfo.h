#pragma once

// The results of a folder-statistics scan: one TDirInfoItem per measured
// folder (TDirInfo) and one TExtInfoItem per file extension (TExtInfo).
// Both lists own their items and keep them in the order they were added.

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct TDirInfoItem
{
    // The folder exactly as it was scanned: the chosen folder as given, a
    // subfolder as its parent, one "\" and its name (no trailing "\").
    QString Path;
    qint64 Size = 0;        // bytes of every file in and below the folder
    qint32 FileCount = 0;   // number of those files
    qint32 FolderCount = 0; // subfolders at any depth, the folder itself not counted
};

class TDirInfo
{
public:
    TDirInfoItem* Add(const QString& Path, qint32 FileCount, qint64 Size, qint32 FolderCount);
    TDirInfoItem* NewItem();
    int Count() const { return static_cast<int>(m_items.size()); }
    // 0-based; the index must be valid.
    TDirInfoItem* Items(int Index) const { return m_items.at(static_cast<std::size_t>(Index)).get(); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TDirInfoItem>> m_items;
};

class TExtInfoItem
{
public:
    explicit TExtInfoItem(const QString& extension) : Extension(extension) {}

    qint64 Count = 0; // files with this extension
    qint64 Size = 0;  // bytes of those files
    // The key: see ExtensionKey. Fixed when the item is made, so that the
    // list's index of keys stays true.
    const QString Extension;

    void SetCount(qint64 Value) { Count = Value; }
    void SetSize(qint64 Value) { Size = Value; }
};

class TExtInfo
{
public:
    TExtInfoItem* Add(const QString& Extension, qint64 Size, qint64 Count);
    // An item with the empty key and zero totals.
    TExtInfoItem* NewItem();
    int Count() const { return static_cast<int>(m_items.size()); }
    TExtInfoItem* Items(int Index) const { return m_items.at(static_cast<std::size_t>(Index)).get(); }
    // The first item whose key equals Extension exactly (case-sensitive), or -1.
    // Answered from an index of the keys, so a tree with many extensions is
    // not measured in quadratic time.
    int IndexOf(const QString& Extension) const;
    void Clear();

private:
    std::vector<std::unique_ptr<TExtInfoItem>> m_items;
    QHash<QString, int> m_firstIndex;
};

// The key of a file name: its extension from the last "." on (looking only
// after the last "\" or ":"), with A-Z turned to lower case and every other
// character kept; empty when the name has no ".".
QString ExtensionKey(const QString& FileName);

// The text after the last "\" of Path; empty when Path has none or ends with one.
QString LastPathPart(const QString& Path);
