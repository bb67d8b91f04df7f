/*
 * Execute runs the base mask search and then each chosen category, keeping GroupTotals in step
 * with every row through countInGroup. The temporary-folder and custom-folder passes expand their
 * roots in one walk. They then hand the walked listings to a worker through HandOverRows, which
 * sorts them by full name and builds rows without reading the disk again. The browser and
 * recycle-bin categories each add one virtual row that carries a measured size.
 */
#include "engine/TDiskCleaner.h"

#include "core/Tools.h"
#include "engine/RowHandOver.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "engine/TRecycleBin.h"
#include "platform/Events.h"
#include "platform/FileStatus.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QHash>

namespace {

// What the worker keeps for each file between gathering and building its row, keyed by the file's
// full name.
struct ListedFile
{
    QString folder;
    platform::FolderIdentity identity; // of the folder, as the walk saw it
    platform::FindData data;
    bool ownRegular = false; // a regular file of the user, in the folder as listed
};

// One expanded folder together with the files its walk read.
struct ListedFolder
{
    QString path;
    platform::FolderIdentity identity;
    TFileSearcher::WalkedFiles files;
};

} // namespace

void TDiskCleaner::ListAllFiles(const TSortedStrings& folders, TSortedStrings& dest)
{
    for (const QString& folder : folders) {
        ListFiles(folder, QStringLiteral("*.*"), dest);
    }
}

// Creates the category's item on first use and takes the new item to be the last one, then adds
// one row and its size to that item's totals.
void TDiskCleaner::countInGroup(qint16 groupId, qint64 size)
{
    int index = GroupTotals.IndexOfGroup(groupId);
    if (index < 0) {
        GroupTotals.AddGroup(SpecialGroupNames[size_t(groupId)], groupId);
        index = GroupTotals.GetCount() - 1;
    }
    const TSearchResultItem* item = GroupTotals.GetItem(index);
    GroupTotals.SetTotals(groupId, item->Count + 1, item->Size + size);
}

// With calcSize, AddFile reads the size from disk and adds it to TotalSize. Otherwise the given
// size is set afterwards and TotalSize is left unchanged. The group is counted with row->Size
// either way.
void TDiskCleaner::AddGroupFile(const QString& fileName, quint8 kind, qint16 groupId, bool calcSize, qint64 size)
{
    TFileInfoItem* row =
        Results.AddFile(fileName, kind, clWindow, SpecialGroupColors[size_t(groupId)], groupId, calcSize);
    noteFolderIdentity(row);
    if (!calcSize) {
        row->Size = size;
    }
    countInGroup(groupId, row->Size);
}

void TDiskCleaner::AddGroupEntry(const QString& description, const QString& caption, quint8 kind, qint16 groupId,
                                 bool calcSize, qint64 size)
{
    TFileInfoItem* row =
        Results.AddEntry(description, caption, kind, clWindow, SpecialGroupColors[size_t(groupId)], groupId, calcSize);
    if (!calcSize) {
        row->Size = size;
    }
    countInGroup(groupId, row->Size);
}

// SearchFolders and FileList are cleared, so each pass starts from its own roots only. The
// category gets its GroupTotals item before the walk, so it appears even when no file is found.
void TDiskCleaner::filePass(const TSortedStrings& roots, quint8 kind, qint16 groupId, bool ownedOnly)
{
    ReleaseFolders();
    SearchFolders.Clear();
    FileList.Clear();
    GroupTotals.AddGroup(SpecialGroupNames[size_t(groupId)], groupId);
    {
        // One walk reads every file of the trees, with its kind and owner.
        const WalkFilesScope everyFile(*this, WalkFiles::All);
        ExpandFolders(roots, SearchFolders);
    }
    // With no folder there are no rows, and FileList stays empty.
    if (SearchFolders.IsEmpty()) {
        return;
    }
    // What the walk read, handed to a worker that sorts every file by its
    // full name and makes the rows in that order, off the window's thread.
    struct Pass
    {
        std::vector<ListedFolder> folders;
        TSortedStrings files; // FileList, once made
    };
    // The worker's copy of make holds pass, so pass outlives an early end while the worker is
    // still running.
    auto pass = std::make_shared<Pass>();
    for (const QString& folder : SearchFolders) {
        pass->folders.push_back({folder, walkedIdentity(folder), takeWalkedFiles(folder)});
    }
    // Copied into the progress step, which only shows it.
    const QString lastFolder = SearchFolders[SearchFolders.Count() - 1];
    const TColor color = SpecialGroupColors[size_t(groupId)];
    // Captures only values and the shared pass, never this, because the worker may still be
    // running after filePass returns.
    const auto make = [pass, kind, groupId, color, ownedOnly](RowOutlet& out) {
        // Each row is built from its folder and its name as listed, with the
        // listing's size and date: a full path is never split again, nor its
        // file looked up a second time. Whether a file is the user's is
        // asked of the folder as listed.
        QHash<QString, ListedFile> listed;
        for (ListedFolder& folder : pass->folders) {
            WalkedFiles& walked = folder.files;
            // files and statuses are parallel arrays: index k names the same file in both.
            for (size_t k = 0; k < walked.files.size(); ++k) {
                platform::FindData& data = walked.files[k];
                const QString fileName = folder.path + data.name;
                const platform::FileStatus& status = walked.statuses[k];
                const bool ownRegular = ownedOnly && status.isRegular && status.ownedByUser;
                pass->files.Add(fileName);
                // A full name listed twice is overwritten in the hash and dropped as a duplicate
                // by TSortedStrings, so it yields one row built from the later listing.
                listed.insert(fileName, ListedFile{folder.path, folder.identity, std::move(data), ownRegular});
            }
            // Frees the folder's listing once its entries have been moved into listed.
            walked = {};
        }
        if (out.ended() || pass->files.Count() == 0) { // Count sorts them
            return;
        }
        for (const QString& file : pass->files) {
            // Every sorted name was inserted above, so the lookup always finds its entry.
            const ListedFile& entry = listed[file];
            if (ownedOnly && !entry.ownRegular) {
                continue;
            }
            auto row = std::make_unique<TFileInfoItem>();
            row->Folder = entry.folder;
            row->FileName = entry.data.name;
            row->Size = entry.data.size;
            row->Date = ListingFileDate(entry.data.lastWriteMSecs);
            row->Kind = kind;
            row->BkColor = clWindow;
            row->Color = color;
            row->Group = groupId;
            row->SetFileIdentity(entry.data);
            row->FolderDev = entry.identity.device;
            row->FolderIno = entry.identity.inode;
            // All rows belong to part 0, the only part of this hand-over.
            if (!out.add(0, std::move(row))) {
                return;
            }
        }
    };
    RowHandOverSteps steps;
    // Counts each row in its category on the calling thread as the row is appended.
    steps.added = [this, groupId](TFileInfoItem& row) { countInGroup(groupId, row.Size); };
    steps.waiting = [this, lastFolder](int) {
        progress(0, -1, lastFolder);
        return !Stopped;
    };
    // FileList is replaced only when every row was handed over; a stopped pass leaves it empty
    // from the Clear above. An exception of make surfaces here.
    if (HandOverRows(Results, 1, make, steps)) {
        FileList = std::move(pass->files);
    }
}

// GroupTotals is cleared after the mask search, so it holds only the categories of these passes.
void TDiskCleaner::Execute()
{
    TFileSearcher::Execute();
    GroupTotals.Clear();

    if (Include & ciTemp) {
        TSortedStrings roots;
        roots.Add(GetTempFolder());
        roots.Add(platform::includeTrailingBackslash(GetSpecialFolder(platform::CsidlWindows)) +
                  QStringLiteral("TEMP\\"));
        // ownedOnly is true: the shared temporary folders keep only the user's own regular files.
        filePass(roots, ikTempFile, gidTempDir, true);
    }
    if (Include & ciCustomDirs) {
        filePass(CustomDirs, ikCustomDirFile, gidCustomDir, false);
    }
    if (Include & ciIE) {
        stage(3, 0);
        TInternetExplorer explorer;
        const qint64 total = explorer.GetTotalSize();
        // One virtual row with the measured size. SetTotals restates the category's totals, and
        // AddToTotalSize is needed because a row added without calcSize leaves TotalSize
        // unchanged.
        AddGroupEntry(QStringLiteral("soubory prohlížeče InternetExplorer"), QStringLiteral("{Internet Explorer}"),
                      ikInternetExplorer, gidIE, false, total);
        GroupTotals.SetTotals(gidIE, 1, total);
        Results.AddToTotalSize(total);
    }
    if (Include & ciFF) {
        stage(4, 0);
        TFireFox firefox;
        const qint64 total = firefox.GetTotalSize();
        AddGroupEntry(QStringLiteral("soubory a nastavení prohlížeče Firefox"), QStringLiteral("{Mozilla Firefox}"),
                      ikFireFox, gidFF, false, total);
        GroupTotals.SetTotals(gidFF, 1, total);
        Results.AddToTotalSize(total);
    }
    if (Include & ciTrashBins) {
        stage(2, 0);
        TRecycleBin bin;
        bin.Query();
        AddGroupEntry(QStringLiteral("položky v odpadkovém koši"), QStringLiteral("{Odpadkový koš}"), ikRecycleBin,
                      gidTrashBins, false, bin.Size);
        // The count becomes the bin's item count, replacing the 1 that countInGroup recorded for
        // the single row.
        GroupTotals.SetTotals(gidTrashBins, bin.ItemCount, bin.Size);
        Results.AddToTotalSize(bin.Size);
    }
    // A sort of every row: off the window's thread, which keeps its events.
    platform::runPumping([this] { Results.RemoveDuplicates(); });
    ReleaseFolders();
}
