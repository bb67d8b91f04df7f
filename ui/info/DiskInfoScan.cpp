#include "ui/info/DiskInfoScan.h"

#include "core/DateTime.h"
#include "engine/TextCollation.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/TreeWalker.h"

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

// The walks go by folder handle (platform/TreeWalker.h): a link to a folder
// is never entered, nor a mount point (which is never even looked at), nor a
// folder swapped for a link while the walk runs. The walk's threads read and
// stat; this thread receives the folders in the order of a sequential walk
// and counts, entry by entry, so a stop acts where a sequential walk would.
bool DiskInfoScan::GetSubDirsEx(const QString& Path, QStringList& List, double Stamp, bool Recursive)
{
    platform::WalkOptions options;
    options.files = false;
    options.enter = [Recursive](const QString&, int depth) { return Recursive || depth <= 1; };
    platform::TreeWalker walker({withBackslash(Path)}, std::move(options));
    platform::WalkedFolder folder;
    while (walker.next(folder, [&] { return WaitForWalk(Stamp); })) {
        if (folder.status != platform::WalkStatus::Complete) {
            break;
        }
        if (folder.depth > 0) {
            PumpAfterEntry();
            if (StopStamp != Stamp) {
                break;
            }
            const QString path = folder.path.chopped(1);
            if (!platform::extractFileName(path).startsWith(QLatin1Char('.'))) {
                List.append(path);
            }
        }
    }
    return walkWasWhole(walker.rootStatus(0));
}

namespace {

// What the walk's threads make of a folder's files: each file's extension
// key (an index into the folder's own keys, in the order of first
// occurrence) and size.
struct FolderFiles
{
    QStringList keys;
    std::vector<std::pair<int, qint64>> files;
};

void digestFiles(platform::WalkedFolder& folder, bool keys)
{
    auto digest = std::make_shared<FolderFiles>();
    digest->files.reserve(folder.files.size());
    QHash<QString, int> index;
    for (const platform::FindData& data : folder.files) {
        int key = -1;
        if (keys) {
            const QString extension = ExtensionKey(data.name);
            const auto it = index.constFind(extension);
            if (it != index.constEnd()) {
                key = *it;
            } else {
                key = int(digest->keys.size());
                index.insert(extension, key);
                digest->keys.append(extension);
            }
        }
        digest->files.emplace_back(key, data.size);
    }
    folder.files.clear();
    folder.data = digest;
}

} // namespace

// Counts one folder's files into the counters and Exts, entry by entry;
// false when a stop came meanwhile.
bool DiskInfoScan::CountFiles(const platform::WalkedFolder& Folder, qint64& Size, qint32& FileCount, TExtInfo* Exts,
                              double Stamp)
{
    const auto digest = std::static_pointer_cast<FolderFiles>(Folder.data);
    if (!digest) {
        return true;
    }
    std::vector<TExtInfoItem*> items;
    if (Exts) {
        for (const QString& key : digest->keys) {
            const int index = Exts->IndexOf(key);
            items.push_back(index >= 0 ? Exts->Items(index) : Exts->Add(key, 0, 0));
        }
    }
    for (const auto& [key, size] : digest->files) {
        Size += size;
        ++FileCount;
        if (Exts) {
            TExtInfoItem* item = items[size_t(key)];
            item->SetCount(item->Count + 1);
            item->SetSize(item->Size + size);
        }
        PumpAfterEntry();
        // The messages may have stopped this walk or begun a newer one.
        if (StopStamp != Stamp) {
            return false;
        }
    }
    return true;
}

bool DiskInfoScan::WaitForWalk(double Stamp)
{
    m_pump->throttle.pump();
    return StopStamp == Stamp;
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
                                TExtInfo* Exts, bool Recursive, double Stamp)
{
    platform::WalkOptions options;
    // A folder whose name starts with "." is neither counted nor measured;
    // without Recursive only the direct subfolders are counted.
    options.enter = [Recursive](const QString& name, int depth) {
        return !name.startsWith(QLatin1Char('.')) && (Recursive || depth <= 1);
    };
    options.select = [Recursive](platform::WalkedFolder& folder, const std::vector<QString>&,
                                 std::vector<char>& wanted) {
        if (Recursive || folder.depth == 0) {
            std::fill(wanted.begin(), wanted.end(), 1);
        }
    };
    const bool keys = Exts != nullptr;
    options.digest = [keys](platform::WalkedFolder& folder) { digestFiles(folder, keys); };
    platform::TreeWalker walker({withBackslash(Path)}, std::move(options));
    platform::WalkedFolder folder;
    while (walker.next(folder, [&] { return WaitForWalk(Stamp); })) {
        if (folder.status != platform::WalkStatus::Complete) {
            break;
        }
        if (folder.depth > 0) {
            // The start folder is an entry of the walk that listed it, if any.
            PumpAfterEntry();
            if (StopStamp != Stamp) {
                return true;
            }
            ++FolderCount;
        }
        if (!CountFiles(folder, Size, FileCount, Exts, Stamp)) {
            return true;
        }
    }
    return walkWasWhole(walker.rootStatus(0));
}

bool DiskInfoScan::ScanFolder(const QString& Path, quint64 Run)
{
    DirInfo->Clear();
    ExtInfo->Clear();
    // Only a full path is scanned: an empty or relative one would be resolved
    // against whatever the current folder happens to be.
    if (!IsFullFolderPath(Path)) {
        return false;
    }
    // One walk of the tree: the folder's own entries first, then each direct
    // subfolder's tree in the order the items show them (the walk takes the
    // direct subfolders in that order). Every entry counts for the folder and
    // for the direct subfolder it lies in, so each item gets the totals of a
    // walk of its own, and the extensions are counted once for the whole
    // tree.
    const double stamp = NewStamp(10.0);
    StopStamp = stamp;
    const QString parent = withBackslash(Path);
    platform::WalkOptions options;
    options.enter = [](const QString& name, int) { return !name.startsWith(QLatin1Char('.')); };
    options.order = [parent](const platform::WalkedFolder& folder, const QStringList& names, std::vector<int>& order) {
        if (folder.depth == 0) {
            thread_local const TextCollation collation;
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return collation.compare(parent + names[a], parent + names[b]) < 0; });
        }
    };
    options.digest = [](platform::WalkedFolder& folder) { digestFiles(folder, true); };
    platform::TreeWalker walker({parent}, std::move(options));
    const auto waiting = [&] { return WaitForWalk(stamp) && !Superseded(Run); };

    platform::WalkedFolder folder;
    if (!walker.next(folder, waiting) || folder.status != platform::WalkStatus::Complete) {
        return false; // no folder, or its drive did not answer
    }
    // The folder's own files, then its subfolders as its listing found them.
    qint64 ownSize = 0;
    qint32 ownFiles = 0;
    bool listed = CountFiles(folder, ownSize, ownFiles, ExtInfo.get(), stamp);
    for (qsizetype i = 0; listed && i < folder.subfolders.size(); ++i) {
        PumpAfterEntry();
        listed = StopStamp == stamp;
    }
    if (!listed) {
        // The subfolders are not all known: nothing is measured.
        if (!Superseded(Run)) {
            ExtInfo->Clear();
        }
        return false;
    }
    ScanProgressText(QStringLiteral("Procházím adresáře a zjišťuji informace..."));
    ScanProgressMax(static_cast<int>(folder.subfolders.size() + 1));
    TDirInfoItem* root = DirInfo->Add(Path, ownFiles, ownSize, 0);

    // The direct subfolder being measured, and its totals so far.
    int line = 0;
    QString linePath;
    qint64 size = 0;
    qint32 files = 0;
    qint32 folders = 0;
    const auto endLine = [&] {
        if (line > 0) {
            DirInfo->Add(linePath, files, size, folders);
            root->Size += size;
            root->FileCount += files;
            root->FolderCount += folders;
        }
    };
    while (walker.next(folder, waiting)) {
        if (folder.depth == 1) {
            endLine();
            ++line;
            linePath = folder.path.chopped(1);
            size = 0;
            files = 0;
            folders = 0;
            ScanProgressPosition(line);
            ProcessMessages();
            // A stop requested while the messages ran ends the scan here.
            if (Superseded(Run) || StopStamp != stamp) {
                return false;
            }
            ++root->FolderCount;
        } else {
            PumpAfterEntry();
            if (StopStamp != stamp) {
                break;
            }
            ++folders;
        }
        if (!CountFiles(folder, size, files, ExtInfo.get(), stamp)) {
            break;
        }
    }
    if (Superseded(Run)) {
        // A newer run cleared and refilled the lists in the meantime.
        return false;
    }
    endLine();
    return StopStamp == stamp && walkWasWhole(walker.rootStatus(0));
}

bool IsFullFolderPath(const QString& Path)
{
    return Path.size() >= 3 && Path[0].isLetter() && Path[0].unicode() < 128 && Path[1] == QLatin1Char(':') &&
           Path[2] == QLatin1Char('\\');
}
