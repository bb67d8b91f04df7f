#pragma once

// The junk search: the mask-group search of TFileSearcher, then the passes of
// the chosen categories (temporary folders, user-defined folders, the
// Internet Explorer cache, the Firefox profiles and the recycle bins), with
// per-category totals in GroupTotals. A stopped mask search still runs the
// browser and recycle-bin passes.

#include "engine/TFileSearcher.h"
#include "engine/TSearchResult.h"

class TDiskCleaner : public TFileSearcher
{
public:
    TDiskCleaner() = default;

    TSortedStrings CustomDirs; // folders whose files are all junk
    TCleanIncludes Include = 0;
    TSearchResult GroupTotals; // one item per category touched by the last search

    void SetInclude(TCleanIncludes value) { Include = value; }

    void Execute() override;

    // TFileSearcher::ListFiles(folder, "*.*", dest) for each folder; dest is not cleared.
    void ListAllFiles(const TSortedStrings& folders, TSortedStrings& dest);
    // A file row of a category, counted in its GroupTotals item. Without
    // calcSize the row gets size and TotalSize does not change.
    void AddGroupFile(const QString& fileName, quint8 kind, qint16 groupId, bool calcSize, qint64 size);
    // A virtual row of a category, counted likewise.
    void AddGroupEntry(const QString& description, const QString& caption, quint8 kind, qint16 groupId, bool calcSize,
                       qint64 size);

private:
    void countInGroup(qint16 groupId, qint64 size);
    // The files of the roots' trees as category rows; ownedOnly keeps the
    // regular files owned by the user (a shared temporary folder holds other
    // users' files).
    void filePass(const TSortedStrings& roots, quint8 kind, qint16 groupId, bool ownedOnly);
};
