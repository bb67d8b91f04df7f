#include "ui/info/DiskInfoScan.h"

#include "core/DateTime.h"
#include "engine/TextCollation.h"
#include "platform/Events.h"
#include "platform/FileDevice.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString kAllEntries = QStringLiteral("*.*");

QString withBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

// A folder entry that a walk lists, counts or enters: not "." or "..", not a
// link to a folder, and on the device of the walked folder.
bool isWalkedFolder(const platform::FindData& data, quint64 device)
{
    return (data.attributes & platform::faDirectory) && !(data.attributes & platform::faReparsePoint) &&
           !data.isSymLink && data.device == device && data.name != QLatin1String(".") &&
           data.name != QLatin1String("..");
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
    if (const std::optional<quint64> device = platform::fileDevice(Path)) {
        GetSubDirsEx(Path, List, stamp, Recursive, *device);
    }
    const TextCollation collation;
    std::stable_sort(List.begin(), List.end(),
                     [&](const QString& a, const QString& b) { return collation.compare(a, b) < 0; });
    return StopStamp == stamp;
}

void DiskInfoScan::GetSubDirsEx(const QString& Path, QStringList& List, double Stamp, bool Recursive, quint64 Device)
{
    const QString folder = withBackslash(Path);
    // The listing is read to its end and closed before any subfolder is
    // walked, so a deep tree holds one listing open at a time.
    std::vector<QString> subfolders;
    platform::FindHandle find;
    platform::FindData data;
    bool more = find.findFirst(folder + kAllEntries, platform::faAnyFile, data);
    while (more && StopStamp == Stamp) {
        if (isWalkedFolder(data, Device)) {
            if (!data.name.startsWith(QLatin1Char('.'))) {
                List.append(folder + data.name);
            }
            if (Recursive) {
                subfolders.push_back(folder + data.name);
            }
        }
        more = find.findNext(data);
        PumpAfterEntry();
    }
    find.close();
    for (const QString& subfolder : subfolders) {
        if (StopStamp != Stamp) {
            break;
        }
        GetSubDirsEx(subfolder, List, Stamp, Recursive, Device);
    }
}

bool DiskInfoScan::GetDirInfo(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount, TExtInfo* Exts,
                              bool Recursive)
{
    Size = 0;
    FileCount = 0;
    FolderCount = 0;
    const double stamp = NewStamp(10.0);
    StopStamp = stamp;
    if (const std::optional<quint64> device = platform::fileDevice(Path)) {
        GetDirInfoEx(Path, Size, FileCount, FolderCount, Exts, Recursive, stamp, *device);
    }
    return StopStamp == stamp;
}

void DiskInfoScan::GetDirInfoEx(const QString& Path, qint64& Size, qint32& FileCount, qint32& FolderCount,
                                TExtInfo* Exts, bool Recursive, double Stamp, quint64 Device, QStringList* Subfolders)
{
    // Depth first with a stack of folders rather than recursion: a folder's
    // entries are counted and its listing closed before its subfolders are
    // measured, so the totals are those of the recursive walk while a deep
    // tree neither holds one open listing per level nor grows the call stack.
    std::vector<QString> pending{withBackslash(Path)};
    std::vector<QString> subfolders;
    while (!pending.empty() && StopStamp == Stamp) {
        const QString folder = std::move(pending.back());
        pending.pop_back();
        subfolders.clear();
        platform::FindHandle find;
        platform::FindData data;
        bool more = find.findFirst(folder + kAllEntries, platform::faAnyFile, data);
        while (more && StopStamp == Stamp) {
            if (data.attributes & platform::faDirectory) {
                if (!data.name.startsWith(QLatin1Char('.')) && isWalkedFolder(data, Device)) {
                    ++FolderCount;
                    if (Subfolders) {
                        Subfolders->append(folder + data.name);
                    }
                    if (Recursive) {
                        subfolders.push_back(folder + data.name + QLatin1Char('\\'));
                    }
                }
            } else {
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
            }
            more = find.findNext(data);
            PumpAfterEntry();
        }
        find.close();
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
    }
}

bool DiskInfoScan::ScanFolder(const QString& Path, quint64 Run)
{
    DirInfo->Clear();
    ExtInfo->Clear();
    // Only a full path is scanned: an empty or relative one would be resolved
    // against whatever the current folder happens to be.
    const std::optional<quint64> device =
        IsFullFolderPath(Path) && platform::directoryExists(Path) ? platform::fileDevice(Path) : std::nullopt;
    if (!device) {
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
    GetDirInfoEx(Path, ownSize, ownFiles, ownFolders, ExtInfo.get(), false, stamp, *device, &lines);
    if (StopStamp != stamp) {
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
        GetDirInfoEx(lines[i], size, files, folders, ExtInfo.get(), true, stamp, *device);
        if (Superseded(Run)) {
            // A newer run cleared and refilled the lists in the meantime.
            return false;
        }
        DirInfo->Add(lines[i], files, size, folders);
        root->Size += size;
        root->FileCount += files;
        root->FolderCount += folders;
        if (StopStamp != stamp) {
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
