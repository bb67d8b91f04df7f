#include "engine/TDiskCleaner.h"

#include "core/Tools.h"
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

struct ListedFile
{
    QString folder;
    platform::FindData data;
    bool ownRegular = false; // a regular file of the user, in the folder as listed
};

} // namespace

void TDiskCleaner::ListAllFiles(const TSortedStrings& folders, TSortedStrings& dest)
{
    for (const QString& folder : folders) {
        ListFiles(folder, QStringLiteral("*.*"), dest);
    }
}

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
    // Each row is built from its folder and its name as listed, with the
    // listing's size and date: a full path is never split again, nor its
    // file looked up a second time.
    // Whether a file is the user's is asked of the folder as listed.
    QHash<QString, ListedFile> listed;
    for (const QString& folder : SearchFolders) {
        const WalkedFiles& walked = walkedFiles(folder);
        for (size_t k = 0; k < walked.files.size(); ++k) {
            platform::FindData data = walked.files[k];
            const QString fileName = folder + data.name;
            const platform::FileStatus& status = walked.statuses[k];
            const bool ownRegular = ownedOnly && status.isRegular && status.ownedByUser;
            FileList.Add(fileName);
            listed.insert(fileName, ListedFile{folder, std::move(data), ownRegular});
        }
    }
    for (const QString& file : FileList) {
        const ListedFile& entry = listed[file];
        if (ownedOnly && !entry.ownRegular) {
            continue;
        }
        TFileInfoItem* row = Results.AddFoundFile(entry.folder, entry.data.name, entry.data.size,
                                                  ListingFileDate(entry.data.lastWriteMSecs), kind, clWindow,
                                                  SpecialGroupColors[size_t(groupId)], groupId);
        row->SetFileIdentity(entry.data);
        noteFolderIdentity(row);
        countInGroup(groupId, row->Size);
    }
}

void TDiskCleaner::Execute()
{
    TFileSearcher::Execute();
    GroupTotals.Clear();

    if (Include & ciTemp) {
        TSortedStrings roots;
        roots.Add(GetTempFolder());
        roots.Add(platform::includeTrailingBackslash(GetSpecialFolder(platform::CsidlWindows)) +
                  QStringLiteral("TEMP\\"));
        filePass(roots, ikTempFile, gidTempDir, true);
    }
    if (Include & ciCustomDirs) {
        filePass(CustomDirs, ikCustomDirFile, gidCustomDir, false);
    }
    if (Include & ciIE) {
        stage(3, 0);
        TInternetExplorer explorer;
        const qint64 total = explorer.GetTotalSize();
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
        GroupTotals.SetTotals(gidTrashBins, bin.ItemCount, bin.Size);
        Results.AddToTotalSize(bin.Size);
    }
    // A sort of every row: off the window's thread, which keeps its events.
    platform::runPumping([this] { Results.RemoveDuplicates(); });
    ReleaseFolders();
}
