#include "core/Tools.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Session.h"
#include "platform/ShellDialogs.h"
#include "platform/TextCodec.h"
#include "platform/TimedCall.h"
#include "platform/Trash.h"
#include "platform/TreeWalker.h"
#include "platform/UntypedFile.h"
#include "platform/Wildcard.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

QStringList FolderList;

namespace {

// The process of the last RunHiddenProgram; a second start overwrites it.
platform::ProcessHandle RunProcessInfo = 0;

const QString kAllFiles = QStringLiteral("*.*");

// Only a folder given from a drive's root ("X:" and "\" first) is walked: an
// empty or relative folder would otherwise be resolved against whatever the
// current folder happens to be, and a delete would act there.
bool isRootedFolder(const QString& folder)
{
    return folder.size() >= 3 && folder[0].isLetter() && folder[1] == QLatin1Char(':') &&
           folder[2] == QLatin1Char('\\');
}

// Called for each entry of a walked folder that is not a folder itself.
using FileVisitor = std::function<void(const platform::OpenFolder& folder, const platform::FindData& data)>;
// Called for each walked folder after its subfolders (parent: none for the start).
using LeaveVisitor = std::function<void(const platform::OpenFolder& folder, const platform::OpenFolder* parent)>;

// Depth first, each folder before its subfolders, subfolders in listing
// order, every folder appended to FolderList. The walk goes by handle: a
// symbolic link to a folder is never entered, nor is a mount point, and a
// folder swapped for a link while the walk runs is not followed, so a walk,
// and any delete built on it, stays inside its tree. A start folder that is
// missing (or a link, or on a drive that does not answer) is listed all the
// same, with nothing below it.
platform::WalkStatus addFolderTree(const QString& folder, const FileVisitor& onFile, const LeaveVisitor& onLeave,
                                   const QString& inside = QString())
{
    if (!isRootedFolder(folder)) {
        return platform::WalkStatus::NotFound;
    }
    platform::PumpThrottle pump;
    platform::WalkCallbacks callbacks;
    callbacks.enter = [&pump](const platform::OpenFolder& entered, int) {
        FolderList.append(entered.path());
        pump.pump();
        return true;
    };
    if (onFile) {
        callbacks.file = [&](const platform::OpenFolder& in, const platform::FindData& data) {
            onFile(in, data);
            pump.pump();
        };
    }
    callbacks.leave = onLeave;
    const platform::WalkStatus status = platform::walkTree(folder, callbacks, inside);
    if (status == platform::WalkStatus::NotFound || status == platform::WalkStatus::NotReady) {
        FolderList.append(folder);
    }
    return status;
}

// The walk leaves the Windows view's current folder on the drive's root of
// the folder; the host's working directory is never touched.
platform::WalkStatus collectFolders(const QString& folder, const FileVisitor& onFile, const LeaveVisitor& onLeave,
                                    const QString& inside = QString())
{
    const QString expanded = platform::expandFileName(folder);
    const platform::WalkStatus status = addFolderTree(folder, onFile, onLeave, inside);
    if (expanded.size() >= 3) {
        platform::setCurrentDirectory(expanded.left(3));
    }
    return status;
}

// The files of one folder (no walk below it) matching the mask, from the
// folder's own handle.
std::vector<platform::FindData> folderFiles(const platform::OpenFolder& folder, const QString& mask)
{
    std::vector<platform::FindData> files;
    if (folder.isOpen() && !mask.isEmpty()) {
        folder.listFiles(files, mask);
    }
    return files;
}

// The folder from its drive, or from inside when that is given.
platform::OpenFolder openFolder(platform::FolderResolver& resolver, const QString& folder, const QString& inside)
{
    return inside.isEmpty() ? resolver.open(folder) : resolver.openInside(inside, folder);
}

} // namespace

qint64 GetFileSize64(const QString& fileName)
{
    platform::FindHandle find;
    platform::FindData data;
    if (!find.findFirst(fileName, platform::faAnyFile, data)) {
        return 0;
    }
    return data.size;
}

TDateTime GetFileDateTime(const QString& fileName)
{
    try {
        platform::FindHandle find;
        platform::FindData data;
        if (!find.findFirst(fileName, platform::faAnyFile, data)) {
            return -1.0;
        }
        const qint32 packed = DateTimeToFileDate(QDateTime::fromMSecsSinceEpoch(data.lastWriteMSecs));
        return packed == -1 ? -1.0 : FileDateToDateTime(packed);
    } catch (...) {
        return -1.0;
    }
}

void BlockAppendString(QByteArray& out, const QString& text)
{
    QByteArray bytes = platform::toAnsi(text);
    if (bytes.size() > 0xFFFF) {
        // The code page is UTF-8: step back over continuation bytes so the cut
        // falls before a whole character, never inside one.
        qsizetype cut = 0xFFFF;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
    }
    const quint16 size = static_cast<quint16>(bytes.size());
    out += static_cast<char>(size & 0xFF);
    out += static_cast<char>(size >> 8);
    out += bytes;
}

QString BlockTakeString(QByteArrayView& in)
{
    if (in.size() < 2) {
        throw EInOutError("BlockTakeString: no length");
    }
    const qsizetype size = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
    if (in.size() < 2 + size) {
        throw EInOutError("BlockTakeString: the text is cut short");
    }
    const QString text = platform::fromAnsi(QByteArray::fromRawData(in.data() + 2, size));
    in = in.sliced(2 + size);
    return text;
}

void BlockWriteString(platform::UntypedFile& file, const QString& text)
{
    QByteArray bytes;
    BlockAppendString(bytes, text);
    if (file.write(bytes.constData(), bytes.size()) != bytes.size()) {
        throw EInOutError("BlockWriteString: cannot write the text");
    }
}

QString BlockReadString(platform::UntypedFile& file)
{
    unsigned char header[2] = {};
    if (file.read(header, 2) != 2) {
        throw EInOutError("BlockReadString: cannot read the length");
    }
    const qint64 size = header[0] | (header[1] << 8);
    QByteArray bytes(size, Qt::Uninitialized);
    if (size > 0 && file.read(bytes.data(), size) != size) {
        throw EInOutError("BlockReadString: cannot read the text");
    }
    return platform::fromAnsi(bytes);
}

qint64 GetFolderSize(const QString& folder, bool recursive, const QString& inside)
{
    FolderList.clear();
    if (!isRootedFolder(folder)) {
        return 0;
    }
    // The walk's threads read and add up each folder; this thread only
    // gathers the folders' totals, in the walk's order.
    platform::WalkOptions options;
    options.inside = inside;
    if (!recursive) {
        options.enter = [](const QString&, int) { return false; };
    }
    options.digest = [](platform::WalkedFolder& walked) {
        qint64 sum = 0;
        for (const platform::FindData& data : walked.files) {
            sum += data.size;
        }
        walked.files.clear();
        walked.data = std::make_shared<qint64>(sum);
    };
    platform::TreeWalker walker({folder}, std::move(options));
    platform::PumpThrottle pump;
    const auto waiting = [&pump] {
        pump.pump();
        return true;
    };
    platform::WalkedFolder walked;
    qint64 total = 0;
    while (walker.next(walked, waiting)) {
        // A start folder that is missing (or a link, or on a drive that does
        // not answer) is listed all the same, with nothing below it.
        FolderList.append(walked.depth == 0 && (!recursive || walked.status != platform::WalkStatus::Complete)
                              ? folder
                              : walked.path);
        if (walked.data) {
            total += *std::static_pointer_cast<qint64>(walked.data);
        }
        pump.pump();
    }
    if (walker.rootStatus(0) == platform::WalkStatus::OutOfHandles) {
        return -1; // deeper than the walk can go: no total rather than a short one
    }
    return total;
}

namespace {

// What a deleting walk on a thread of its own hands to the thread that
// waits for it, once it is over.
struct DeletionJob
{
    bool result = true;
    QStringList folders; // FolderList of the walk
};

// DeleteFolderFiles itself, on the deleting thread.
void deleteFolderFilesOn(DeletionJob& job, platform::WorkWatch& watch, const QString& folder, const QString& mask,
                         bool recursive, bool removeFolders, const QString& inside)
{
    bool result = true;
    const auto tick = [&watch] { watch.tick(); };
    // Each file goes only while it is the one the listing gave.
    const auto deleteAll = [&](const platform::OpenFolder& in, const std::vector<platform::FindData>& files) {
        for (const platform::FindData& data : files) {
            if (watch.abandoned()) {
                result = false;
                return;
            }
            const platform::SeenFile seen{data.device, data.inode, data.size, data.lastWriteNs, data.changeNs, false};
            if (in.deleteSeenFile(data.name, seen, false, false) != platform::DeleteOutcome::Deleted) {
                result = false;
            }
            tick();
        }
    };
    QStringList folders;
    if (!recursive) {
        folders.append(folder);
        platform::FolderResolver resolver;
        const platform::OpenFolder open = openFolder(resolver, folder, inside);
        tick();
        const std::vector<platform::FindData> files = folderFiles(open, mask);
        tick();
        deleteAll(open, files);
    } else {
        // The matching files of each open folder, deleted when the walk
        // leaves it: the deepest folders are emptied (and removed) first,
        // each through its own handle.
        struct Pending
        {
            QString folder;
            std::vector<platform::FindData> files;
        };
        const platform::WildcardMask wildcard(mask);
        std::vector<Pending> pending;
        platform::WalkCallbacks callbacks;
        callbacks.enter = [&](const platform::OpenFolder& entered, int) {
            folders.append(entered.path());
            tick();
            return true;
        };
        callbacks.file = [&](const platform::OpenFolder& in, const platform::FindData& data) {
            if (pending.empty() || pending.back().folder != in.path()) {
                pending.push_back(Pending{in.path(), {}});
            }
            if (!mask.isEmpty() && wildcard.matches(data.name)) {
                pending.back().files.push_back(data);
            }
            tick();
        };
        callbacks.leave = [&](const platform::OpenFolder& in, const platform::OpenFolder* parent) {
            if (!pending.empty() && pending.back().folder == in.path()) {
                deleteAll(in, pending.back().files);
                pending.pop_back();
            }
            if (removeFolders && parent && !watch.abandoned()) {
                parent->removeChild(in);
            }
            tick();
        };
        callbacks.stopped = [&watch] { return watch.abandoned(); };
        const platform::WalkStatus status = platform::walkTree(folder, callbacks, inside);
        if (status == platform::WalkStatus::NotFound || status == platform::WalkStatus::NotReady) {
            folders.append(folder);
        }
        // A walk that could not reach every folder has not deleted every
        // match; a folder that is not there (or is a link) has nothing to delete.
        result = result && (status == platform::WalkStatus::Complete || status == platform::WalkStatus::NotFound);
    }
    job.result = result;
    job.folders = std::move(folders);
}

} // namespace

bool DeleteFolderFiles(const QString& folderAndMask, bool recursive, bool removeFolders, const QString& inside)
{
    const QString folder = platform::extractFilePath(folderAndMask);
    const QString mask = platform::extractFileName(folderAndMask);
    FolderList.clear();
    if (!isRootedFolder(folder)) {
        return true;
    }
    // The walk and its deletions run on a thread of their own while this
    // one pumps its events; a drive that makes no progress for the drive
    // time-out (no listing, stat or deletion came back) is given up, and not
    // asked again while it hangs: the deletion then stops at its next step
    // and the result is false.
    auto job = std::make_shared<DeletionJob>();
    const bool answered =
        platform::runOnDrive(folder, [job, folder, mask, recursive, removeFolders, inside](platform::WorkWatch& watch) {
            deleteFolderFilesOn(*job, watch, folder, mask, recursive, removeFolders, inside);
        });
    if (!answered) {
        FolderList.append(folder);
        return false;
    }
    FolderList = job->folders;
    if (recursive) {
        // The walk leaves the Windows view's current folder on the drive's root.
        const QString expanded = platform::expandFileName(folder);
        if (expanded.size() >= 3) {
            platform::setCurrentDirectory(expanded.left(3));
        }
    }
    return job->result;
}

void CollectFolders(const QString& folder)
{
    collectFolders(folder, nullptr, nullptr);
}

void AddFolderTree(const QString& folder)
{
    addFolderTree(folder, nullptr, nullptr);
}

bool CollectFoldersThen(
    const QString& folder,
    const std::function<void(const platform::OpenFolder& folder, const platform::OpenFolder* parent)>& onLeave)
{
    // The walk and onLeave run on a thread of their own under the drive
    // time-out while this one pumps its events; the folders are listed in
    // FolderList once the walk is over.
    struct Walk
    {
        QStringList folders;
        platform::WalkStatus status = platform::WalkStatus::NotReady;
    };
    auto walk = std::make_shared<Walk>();
    const bool answered =
        isRootedFolder(folder) && platform::runOnDrive(folder, [walk, folder, onLeave](platform::WorkWatch& watch) {
            platform::WalkCallbacks callbacks;
            callbacks.enter = [&](const platform::OpenFolder& entered, int) {
                walk->folders.append(entered.path());
                watch.tick();
                return true;
            };
            callbacks.leave = [&](const platform::OpenFolder& left, const platform::OpenFolder* parent) {
                onLeave(left, parent);
                watch.tick();
            };
            callbacks.stopped = [&watch] { return watch.abandoned(); };
            walk->status = platform::walkTree(folder, callbacks);
        });
    const platform::WalkStatus status = answered ? walk->status : platform::WalkStatus::NotReady;
    if (answered) {
        FolderList.append(walk->folders);
    }
    if (status == platform::WalkStatus::NotFound || status == platform::WalkStatus::NotReady) {
        FolderList.append(folder);
    }
    // The walk leaves the Windows view's current folder on the drive's root.
    const QString expanded = platform::expandFileName(folder);
    if (expanded.size() >= 3) {
        platform::setCurrentDirectory(expanded.left(3));
    }
    return status == platform::WalkStatus::Complete;
}

QString GetTempFolder()
{
    return platform::tempPath();
}

int BytePower(quint8 base, quint8 exponent)
{
    quint32 result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return static_cast<int>(result);
}

QString ReverseStr(const QString& text)
{
    // By code point, so a character outside the basic plane stays whole.
    QList<uint> codePoints = text.toUcs4();
    std::reverse(codePoints.begin(), codePoints.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), codePoints.size());
}

QString IntToHexDigits(quint32 value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    QString text(std::max(digits, 0), QLatin1Char('0'));
    for (int i = 0; i < std::min(digits, 8); ++i) {
        text[digits - 1 - i] = QLatin1Char(hex[(value >> (4 * i)) & 0xF]);
    }
    return text;
}

QString BrowseForFolder(const QString& title, unsigned flags)
{
    return platform::browseForFolder(title, flags);
}

platform::ProcessHandle RunHiddenProgram(const QString& commandLine)
{
    platform::StartOptions options;
    options.hidden = true;
    RunProcessInfo = platform::startProcess(commandLine, options);
    return RunProcessInfo > 0 ? RunProcessInfo : -1;
}

void CloseProgramHandles()
{
    if (RunProcessInfo > 0) {
        platform::closeProcessHandle(RunProcessInfo);
    }
    RunProcessInfo = 0;
}

QString FixedDrivesList()
{
    QString text;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString root = QLatin1Char(letter) + QStringLiteral(":\\");
        if (platform::driveType(root) == platform::DriveFixed) {
            text += QLatin1Char(letter) + QStringLiteral(": ");
        }
    }
    return text;
}

// True only when the file now lies in the trash: a failed move is reported
// and never turned into a permanent deletion.
bool DeleteToRecycleBin(const QString& fileName)
{
    try {
        return platform::moveToTrash(fileName);
    } catch (...) {
        return false;
    }
}

bool ShutdownWindows(quint32 flags)
{
    return platform::exitWindows(flags);
}

QString ReadShellFolder(const QString& name)
{
    const std::optional<platform::RegValue> value = platform::regReadValue(
        platform::RegRoot::CurrentUser,
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"), name);
    if (!value || (value->type != platform::RegSz && value->type != platform::RegExpandSz)) {
        return {};
    }
    return value->text;
}

QString StringsToLine(const QStringList& list)
{
    QString line;
    for (const QString& item : list) {
        line += item + QLatin1Char(';');
    }
    line.chop(1);
    return line;
}

void StringsToLine(const QStringList& list, QString& line)
{
    line = StringsToLine(list);
}

void LineToStrings(const QString& line, QStringList& list)
{
    if (line.isEmpty()) {
        return;
    }
    list.append(line.split(QLatin1Char(';'), Qt::KeepEmptyParts));
}

QString GetComputerNameStr()
{
    return platform::computerName();
}

QString GetSpecialFolder(int csidl)
{
    return platform::specialFolder(csidl);
}
