#include "ui/info/DiskInfoScan.h"

#include "core/DateTime.h"
#include "engine/TextCollation.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString withBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

// A walk that ran out of handles, or whose drive did not answer, measured
// only part of the tree.
bool walkWasWhole(platform::WalkStatus status)
{
    return status != platform::WalkStatus::OutOfHandles && status != platform::WalkStatus::NotReady;
}

} // namespace

struct DiskInfoScan::Pump
{
    platform::PumpThrottle throttle;
};

DiskInfoScan::DiskInfoScan()
    : DirInfo(std::make_unique<TDirInfo>()), ExtInfo(std::make_unique<TExtInfo>()), m_pump(std::make_unique<Pump>())
{}

DiskInfoScan::~DiskInfoScan() = default;

void DiskInfoScan::PumpAfterEntry()
{
    m_pump->throttle.pump();
}

void DiskInfoScan::ProcessMessages()
{
    platform::processMessages();
}

double DiskInfoScan::NewStamp(double Offset)
{
    double stamp = NowTDateTime() + Offset;
    if (stamp <= m_lastStamp) {
        stamp = std::nextafter(m_lastStamp, m_lastStamp + 1.0);
    }
    m_lastStamp = stamp;
    return stamp;
}

bool DiskInfoScan::GetSubDirs(const QString& Path, QStringList& List, bool Recursive)
{
    const double stamp = NewStamp(0.0);
    StopStamp = stamp;
    const bool whole = GetSubDirsEx(Path, List, stamp, Recursive);
    const TextCollation collation;
    std::stable_sort(List.begin(), List.end(),
                     [&](const QString& a, const QString& b) { return collation.compare(a, b) < 0; });
    return StopStamp == stamp && whole;
}

// The walks go by folder handle: a link to a folder is never entered, nor a
// mount point (which is never even looked at), nor a folder swapped for a
// link while the walk runs. A folder's listing is read to its end and closed
// before its first subfolder is entered, so a deep tree holds one handle per
// level and no listing.
bool DiskInfoScan::GetSubDirsEx(const QString& Path, QStringList& List, double Stamp, bool Recursive)
{
    platform::WalkCallbacks callbacks;
    callbacks.enter = [&](const platform::OpenFolder& folder, int depth) {
        PumpAfterEntry();
        if (depth == 0) {
            return true;
        }
        const QString path = folder.path().chopped(1);
        if (!platform::extractFileName(path).startsWith(QLatin1Char('.'))) {
            List.append(path);
        }
        return Recursive;
    };
    callbacks.stopped = [&] { return StopStamp != Stamp; };
    const platform::WalkStatus status = platform::walkTree(withBackslash(Path), callbacks);
    return walkWasWhole(status);
}

bool DiskInfoScan::GetDirInfo(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount, TExtInfo* Exts,
                              bool Recursive)
{
    Size = 0;
    FileCount = 0;
    FolderCount = 0;
    const double stamp = NewStamp(10.0);
    StopStamp = stamp;
    const bool whole = GetDirInfoEx(Path, Size, FileCount, FolderCount, Exts, Recursive, stamp);
    return StopStamp == stamp && whole;
}

bool DiskInfoScan::GetDirInfoEx(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount,
                                TExtInfo* Exts, bool Recursive, double Stamp, QStringList* Subfolders)
{
    platform::WalkCallbacks callbacks;
    // A folder whose name starts with "." is neither counted nor measured.
    callbacks.enter = [&](const platform::OpenFolder& folder, int depth) {
        // The start folder is an entry of the walk that listed it, if any.
        if (depth == 0) {
            return true;
        }
        PumpAfterEntry();
        // The messages may have stopped this walk or begun a newer one.
        if (StopStamp != Stamp) {
            return false;
        }
        const QString path = folder.path().chopped(1);
        if (platform::extractFileName(path).startsWith(QLatin1Char('.'))) {
            return false;
        }
        ++FolderCount;
        if (Subfolders && depth == 1) {
            Subfolders->append(path);
        }
        return Recursive;
    };
    callbacks.file = [&](const platform::OpenFolder&, const platform::FindData& data) {
        const qint64 size = data.size;
        Size += size;
        ++FileCount;
        if (Exts) {
            const QString key = ExtensionKey(data.name);
            const int index = Exts->IndexOf(key);
            if (index >= 0) {
                TExtInfoItem* item = Exts->Items(index);
                item->SetCount(item->Count + 1);
                item->SetSize(item->Size + size);
            } else {
                Exts->Add(key, size, 1);
            }
        }
        PumpAfterEntry();
    };
    callbacks.stopped = [&] { return StopStamp != Stamp; };
    const platform::WalkStatus status = platform::walkTree(withBackslash(Path), callbacks);
    return walkWasWhole(status);
}

bool DiskInfoScan::ScanFolder(const QString& Path, quint64 Run)
{
    DirInfo->Clear();
    ExtInfo->Clear();
    // Only a full path is scanned: an empty or relative one would be resolved
    // against whatever the current folder happens to be.
    if (!IsFullFolderPath(Path) || !platform::folderReady(Path)) {
        return false;
    }
    // One walk of the tree: the folder's own entries first, then each direct
    // subfolder's tree in the order the items show them. Every entry counts
    // for the folder and for the direct subfolder it lies in, so each item
    // gets the totals of a walk of its own, and the extensions are counted
    // once for the whole tree.
    const double stamp = NewStamp(10.0);
    StopStamp = stamp;
    qint64 ownSize = 0;
    qint32 ownFiles = 0;
    qint32 ownFolders = 0;
    QStringList lines{Path};
    const bool listed = GetDirInfoEx(Path, ownSize, ownFiles, ownFolders, ExtInfo.get(), false, stamp, &lines);
    if (StopStamp != stamp || !listed) {
        // The subfolders are not all known: nothing is measured.
        if (!Superseded(Run)) {
            ExtInfo->Clear();
        }
        return false;
    }
    const TextCollation collation;
    std::stable_sort(lines.begin() + 1, lines.end(),
                     [&](const QString& a, const QString& b) { return collation.compare(a, b) < 0; });
    ScanProgressText(QStringLiteral("Procházím adresáře a zjišťuji informace..."));
    ScanProgressMax(static_cast<int>(lines.size()));
    TDirInfoItem* root = DirInfo->Add(Path, ownFiles, ownSize, ownFolders);
    for (int i = 1; i < lines.size(); ++i) {
        ScanProgressPosition(i);
        ProcessMessages();
        // A stop requested while the messages ran ends the scan here.
        if (Superseded(Run) || StopStamp != stamp) {
            return false;
        }
        qint64 size = 0;
        qint32 files = 0;
        qint32 folders = 0;
        const bool whole = GetDirInfoEx(lines[i], size, files, folders, ExtInfo.get(), true, stamp);
        if (Superseded(Run)) {
            // A newer run cleared and refilled the lists in the meantime.
            return false;
        }
        DirInfo->Add(lines[i], files, size, folders);
        root->Size += size;
        root->FileCount += files;
        root->FolderCount += folders;
        if (StopStamp != stamp || !whole) {
            return false;
        }
    }
    return true;
}

bool IsFullFolderPath(const QString& Path)
{
    return Path.size() >= 3 && Path[0].isLetter() && Path[0].unicode() < 128 && Path[1] == QLatin1Char(':') &&
           Path[2] == QLatin1Char('\\');
}
