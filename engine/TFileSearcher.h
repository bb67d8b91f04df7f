#pragma once

// The file searcher: walks folder trees from its search roots, less its
// excluded roots, and finds the files that the enabled mask groups take
// (include masks less exclude masks, per group), or in zero-length mode the
// groups' files and the empty files; deletes single files.
//
// It never pumps events itself: the stage and progress handlers do, and a
// handler ends a search with Stop(). Each folder is read once per search and
// every mask is matched in memory; the rows are those that one find-first
// listing per mask would give. Walks go by folder handle: they never follow
// links to folders nor enter mount points, and each folder is listed only
// when it is still the one the walk saw. They never enter the user's trash
// folders (what is in the trash is the recycle bin's row) and never list the
// program's own working files. Each row keeps the identity of its folder for
// its deletion. Empty and relative roots are skipped.

#include "engine/CleanTypes.h"
#include "engine/FileIdentitySet.h"
#include "engine/SortedStrings.h"
#include "engine/TFileInfo.h"
#include "engine/TMasks.h"

#include "platform/FileStatus.h"
#include "platform/FolderTree.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
struct FindData;
}

// Results of DeleteFile and DeleteItem.
enum TDeleteResult : quint8 {
    drDeleted = 0,
    drSkipped = 1,  // the confirmation answered skip
    drFailed = 2,   // attribute reset or deletion failed
    drNotFound = 3, // the file does not exist
    drStopped = 4,  // the confirmation answered stop
    drChanged = 5,  // the file is no longer the one the search listed: nothing was done to it
    drNotReady = 6, // its drive did not answer in time (or hangs since an earlier call)
};

class TFileSearcher
{
public:
    TFileSearcher();
    virtual ~TFileSearcher();
    TFileSearcher(const TFileSearcher&) = delete;
    TFileSearcher& operator=(const TFileSearcher&) = delete;

    bool ConfirmDelete = false;
    bool UseRecycleBin = false;
    // Clear read-only (the attributes become archive only) before deleting.
    bool ResetAttributes = false;
    TSortedStrings Folders;         // search roots
    TSortedStrings ExcludedFolders; // roots excluded with all their subfolders
    TSortedStrings SearchFolders;   // working list: every folder to be listed
    TSortedStrings FileList;        // working list: files found in the current folder
    // Working list: the expanded excluded folders, then per folder and group
    // the files of the group's exclude masks.
    TSortedStrings ExcludeList;
    TMasks IncludeGroups;
    TMasks ExcludeGroups; // entry i holds the exclude masks of group i
    bool Stopped = false;
    TFileInfo Results;
    bool FindEmptyFiles = false; // zero-length mode
    // One row per file: a file (host device and inode) that another group or
    // root already gave a row, under any name (hard links), gets none, and
    // symbolic links get none. Rows already in Results count as found.
    bool DistinctFiles = false;
    qint64 EmptyCount = 0;
    qint64 EmptySize = 0;
    TSearchProgressEvent OnProgress;
    TSearchStageEvent OnStage;
    TConfirmDeleteEvent OnConfirmDelete;

    // An empty, disabled group in both mask lists.
    void AddGroup();
    // A group of ";"-separated include and exclude masks.
    void AddMaskGroup(const QString& includeText, const QString& excludeText, bool enabled);
    void DeleteGroup(int index);
    void ClearGroups();
    TMaskItem* GetIncludeGroup(int index) const { return IncludeGroups.GetItem(index); }
    TMaskItem* GetExcludeGroup(int index) const { return ExcludeGroups.GetItem(index); }
    int GetGroupCount() const { return IncludeGroups.GetCount(); }
    qint64 GetFoundSize() const { return Results.TotalSize(); }

    void SetFindEmptyFiles(bool value) { FindEmptyFiles = value; }
    void SetConfirmDelete(bool value) { ConfirmDelete = value; }
    void SetUseRecycleBin(bool value) { UseRecycleBin = value; }
    void SetResetAttributes(bool value) { ResetAttributes = value; }
    void SetOnProgress(TSearchProgressEvent handler) { OnProgress = std::move(handler); }
    void SetOnStage(TSearchStageEvent handler) { OnStage = std::move(handler); }
    void SetOnConfirmDelete(TConfirmDeleteEvent handler) { OnConfirmDelete = std::move(handler); }

    // The search. It adds to Results without clearing it.
    virtual void Execute();
    void Stop() { Stopped = true; }

    TDeleteResult DeleteFile(const QString& fileName);
    // The file of a row, only in the folder the search saw (its FolderDev and
    // FolderIno, when known): a folder replaced since, or reached through a
    // link or a mount, gives drFailed and nothing is touched. A file that is
    // no longer the one the search listed (device and inode, size, last-write
    // and status-change times as the row holds them; for a file of the
    // temporary folders, still a regular file of the user) gives drChanged,
    // checked before anything is done to it. A read-only file whose reset is
    // asked but that has other names (hard links) is deleted without the
    // reset, so the other names keep their mode.
    TDeleteResult DeleteRow(const TFileInfoItem& row);
    // The files of rows (file rows), each as DeleteRow deletes it, one
    // result per row. The window's thread never waits on a drive: each
    // drive's rows go in their order on a thread of their own, drive after
    // drive in the order of their first rows, under the drive time-out,
    // while this thread calls waiting(current, deleted) about every 20 ms
    // with the index of the row going and the count deleted so far (a
    // window pumps its events there; no row is begun while it runs, so a
    // question asked there holds the deletion until answered). A drive that makes no progress for the
    // time-out is given up: its row that hangs and its rows not reached get
    // drNotReady, and the other drives go on. waiting answering false
    // stops: the row going is waited for a moment, and the rows not reached
    // get drStopped. A row given up while its call was out gets what that
    // call did when it came back before the end; otherwise it is kept for
    // TakeLateDeletions. With
    // ConfirmDelete each file is asked first, on this thread, as DeleteRow
    // asks; a stop answer gives drStopped to it and the rows after it.
    std::vector<TDeleteResult> DeleteRows(const std::vector<const TFileInfoItem*>& rows,
                                          const std::function<bool(int current, qint64 deleted)>& waiting);
    // A row whose deletion was given up while its call was still out on the
    // drive (the drive time-out, or a stop), as DeleteRows gave it
    // (drNotReady or drStopped): that call may still complete, and the file
    // go. Once it has come back, result says what it did.
    struct LateDeletion
    {
        QString FileName; // full Windows name of the row's file
        quint64 FileDev = 0;
        quint64 FileIno = 0;
        TDeleteResult Result = drNotReady;
    };
    // The late deletions of DeleteRows whose calls have come back since they
    // were given up; each is handed over once. A deletion that came back
    // before DeleteRows returned is in its results already.
    std::vector<LateDeletion> TakeLateDeletions();
    // True while a late deletion has not come back.
    bool HasLateDeletions() const { return !m_late.empty(); }
    // Deletes the file of row index and removes the row when it was deleted.
    // Throws std::logic_error("Item is not a file type") for a virtual row.
    TDeleteResult DeleteItem(int index);
    // Closes the handles that searches and deletions keep on the mounts they
    // used (call when a pass is over, so the mounts can be unmounted), and
    // drops what the walks read.
    void ReleaseFolders();

    // Workers of the search, also used by the junk cleaner.
    // Dest := every folder under each root (roots that are not absolute
    // folder paths are skipped), with progress events of kind 0.
    void ExpandFolders(const TSortedStrings& roots, TSortedStrings& dest);
    // Folder (ending in "\") and its subfolders, depth first, into dest.
    void AddFolderTree(const QString& folder, TSortedStrings& dest);
    // Adds folder + name of every file (no folders) matching the mask.
    void ListFiles(const QString& folder, const QString& mask, TSortedStrings& dest);
    static void RemoveListed(TSortedStrings& list, const TSortedStrings& remove) { list.RemoveListed(remove); }
    // A row of group (0 or more) or of the zero-length mode (-1), with size and date read from the file.
    void AddFoundFile(const QString& fileName, qint32 group);

    // The files a walk read of a folder: with WalkFiles::All every file with
    // its kind and owner; with WalkFiles::Matches the rows of the hits, in
    // order, made on the walk's threads. Empty for a folder it did not read.
    struct WalkedFiles
    {
        std::vector<platform::FindData> files;
        std::vector<platform::FileStatus> statuses;
        std::vector<std::unique_ptr<TFileInfoItem>> rows;
        std::vector<char> oneLink; // of each row: its file has no other name
    };

protected:
    // The files (no folders) of one folder with their listing data, in the
    // order the system returns them; a folder a walk of this searcher saw is
    // listed only while it is still that folder.
    std::vector<platform::FindData> ListFileEntries(const QString& folder);
    // The folder, reopened from its mount without links; a folder a walk of
    // this searcher saw only while it is still that folder.
    platform::OpenFolder openSearchedFolder(const QString& folder);
    void stage(quint8 stage, qint32 count);
    void progress(quint8 kind, qint32 position, const QString& path);
    // True for a search root that names a folder by an absolute path.
    static bool isUsableRoot(const QString& root);
    // Gives a row the identity of its folder, when a walk of this searcher saw it.
    void noteFolderIdentity(TFileInfoItem* row) const;
    platform::FolderResolver& resolver();

    // What the walks of ExpandFolders read of each folder's files: nothing
    // (the default), the files the enabled groups take (the search), or
    // every file with its kind and owner (the category passes).
    enum class WalkFiles { None, Matches, All };
    // Sets what ExpandFolders reads for the lifetime of the scope.
    class WalkFilesScope
    {
    public:
        WalkFilesScope(TFileSearcher& searcher, WalkFiles files) : m_searcher(searcher)
        {
            searcher.m_walkFiles = files;
        }
        ~WalkFilesScope() { m_searcher.m_walkFiles = WalkFiles::None; }
        WalkFilesScope(const WalkFilesScope&) = delete;
        WalkFilesScope& operator=(const WalkFilesScope&) = delete;

    private:
        TFileSearcher& m_searcher;
    };
    // What the walks read of a folder's files, handed over (empty for a
    // folder they did not read), and the identity they saw of the folder.
    WalkedFiles takeWalkedFiles(const QString& folder);
    platform::FolderIdentity walkedIdentity(const QString& folder) const { return m_folderIdentities.value(folder); }

private:
    struct CompiledGroups;
    // Adds the rows of the folders' hits that the walk read, made off the
    // window's thread; found holds the identities already given a row, with
    // DistinctFiles.
    void addFolderHits(const std::shared_ptr<FileIdentitySet>& found);
    void expandExcludedFolders();
    // The folders that the excluded root (normalized) names in other letter
    // cases than its own.
    QStringList otherSpellings(const QString& exact);
    // The walk of ExpandFolders and AddFolderTree: starts are normalized
    // roots, events[i] the position of start i in its progress event (-1:
    // none), names[i] its text there.
    void walkRoots(const QStringList& starts, const std::vector<int>& events, const QStringList& names,
                   TSortedStrings& dest);
    // Progress events while a walk waits for its drive.
    bool waitingForWalk(quint8 kind, qint32 position, const QString& path);
    TDeleteResult deleteInFolder(const QString& folder, const QString& name, const platform::FolderIdentity& identity,
                                 const platform::SeenFile& file);
    // The confirmation of a file's deletion: drDeleted to go on, drSkipped
    // or drStopped as answered.
    TDeleteResult confirmDeletion(const QString& fileName);

    struct PendingDeletion;
    std::vector<std::shared_ptr<PendingDeletion>> m_late; // given up while their calls were out
    // The folders the walks saw, by Windows path ending in "\".
    QHash<QString, platform::FolderIdentity> m_folderIdentities;
    std::unique_ptr<platform::FolderResolver> m_resolver;
    WalkFiles m_walkFiles = WalkFiles::None;
    std::shared_ptr<const CompiledGroups> m_masks; // of the running search, shared with the walk's threads
    // What the walks read of each folder's files, by Windows path ending in
    // "": the search's hits in the order of their rows, or every file.
    std::unordered_map<QString, WalkedFiles> m_walked;
};
