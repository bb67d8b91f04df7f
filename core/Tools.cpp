#include "core/Tools.h"

#include "platform/Drives.h"
#include "platform/Events.h"
#include "platform/FileDevice.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Session.h"
#include "platform/ShellDialogs.h"
#include "platform/TextCodec.h"
#include "platform/Trash.h"
#include "platform/UntypedFile.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

QStringList FolderList;

namespace {

// The process of the last RunHiddenProgram; a second start overwrites it.
platform::ProcessHandle RunProcessInfo = 0;

const QString kAllFiles = QStringLiteral("*.*");

bool isDotEntry(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// Only a folder given from a drive's root ("X:" and "\" first) is walked: an
// empty or relative folder would otherwise be resolved against whatever the
// current folder happens to be, and a delete would act there.
bool isRootedFolder(const QString& folder)
{
    return folder.size() >= 3 && folder[0].isLetter() && folder[1] == QLatin1Char(':') &&
           folder[2] == QLatin1Char('\\');
}

// Every entry of folder + mask that is not a folder.
template <typename Visit>
void forEachFile(const QString& folder, const QString& mask, platform::PumpThrottle& pump, Visit visit)
{
    platform::FindHandle find;
    platform::FindData data;
    if (!find.findFirst(folder + mask, platform::faAnyFile & ~platform::faDirectory, data)) {
        return;
    }
    do {
        if (!(data.attributes & platform::faDirectory)) {
            visit(data);
        }
        pump.pump();
    } while (find.findNext(data));
}

// Called for each entry of a walked folder that is not a folder itself.
using FileVisitor = std::function<void(const QString& folder, const platform::FindData& data)>;

// Depth first, each folder before its subfolders, subfolders in listing
// order. Only one listing is open at a time: a folder's subfolders are read
// and the listing closed before the first of them is walked. A symbolic link
// to a folder is never entered, nor is a folder on another device (a mount
// point), so a walk, and any delete built on it, stays inside its tree.
void addFolderTree(const QString& folder, const FileVisitor& onFile)
{
    if (!isRootedFolder(folder)) {
        return;
    }
    const std::optional<quint64> device = platform::fileDevice(folder);
    if (!device) {
        // Missing: listed all the same, with nothing below it.
        FolderList.append(folder);
        return;
    }
    platform::PumpThrottle pump;
    std::vector<QString> pending{folder};
    std::vector<QString> subfolders;
    while (!pending.empty()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        // A subfolder that vanished since its parent was listed is skipped;
        // its siblings are still walked.
        if (current.size() != folder.size() && !platform::directoryExists(current)) {
            continue;
        }
        FolderList.append(current);

        subfolders.clear();
        platform::FindHandle find;
        platform::FindData data;
        if (find.findFirst(current + kAllFiles, platform::faAnyFile, data)) {
            do {
                if (!(data.attributes & platform::faDirectory)) {
                    if (onFile) {
                        onFile(current, data);
                    }
                } else if (!(data.attributes & platform::faReparsePoint) && !data.isSymLink && data.device == *device &&
                           !isDotEntry(data.name)) {
                    subfolders.push_back(current + data.name + QLatin1Char('\\'));
                }
                pump.pump();
            } while (find.findNext(data));
        }
        find.close();
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
    }
}

// The walk leaves the Windows view's current folder on the drive's root of
// the folder; the host's working directory is never touched.
void collectFolders(const QString& folder, const FileVisitor& onFile)
{
    const QString expanded = platform::expandFileName(folder);
    addFolderTree(folder, onFile);
    if (expanded.size() >= 3) {
        platform::setCurrentDirectory(expanded.left(3));
    }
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

void BlockWriteString(platform::UntypedFile& file, const QString& text)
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
    const unsigned char header[2] = {static_cast<unsigned char>(size & 0xFF), static_cast<unsigned char>(size >> 8)};
    if (file.write(header, 2) != 2) {
        throw EInOutError("BlockWriteString: cannot write the length");
    }
    if (size > 0 && file.write(bytes.constData(), size) != size) {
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

qint64 GetFolderSize(const QString& folder, bool recursive)
{
    FolderList.clear();
    qint64 total = 0;
    const auto addSize = [&](const QString&, const platform::FindData& data) { total += data.size; };
    if (recursive) {
        // One listing per folder finds both its subfolders and its files; the
        // total is the same as listing the collected folders a second time.
        collectFolders(folder, addSize);
    } else if (isRootedFolder(folder)) {
        FolderList.append(folder);
        platform::PumpThrottle pump;
        forEachFile(folder, kAllFiles, pump, [&](const platform::FindData& data) { addSize(folder, data); });
    }
    return total;
}

bool DeleteFolderFiles(const QString& folderAndMask, bool recursive, bool removeFolders)
{
    const QString folder = platform::extractFilePath(folderAndMask);
    const QString mask = platform::extractFileName(folderAndMask);
    FolderList.clear();
    if (recursive) {
        CollectFolders(folder);
    } else if (isRootedFolder(folder)) {
        FolderList.append(folder);
    }
    // A copy: pumping lets other code run, which must not pull the list away
    // from under this loop.
    const QStringList folders = FolderList;
    platform::PumpThrottle pump;
    bool result = true;
    // Backwards: the walk lists a folder before its subfolders, so the deepest
    // folders are emptied (and removed) first.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString& f = folders[i];
        QStringList names;
        forEachFile(f, mask, pump, [&](const platform::FindData& data) { names << data.name; });
        for (const QString& name : names) {
            if (!platform::deleteFile(f + name)) {
                result = false;
            }
        }
        if (removeFolders && i > 0) {
            platform::removeDirectory(f);
        }
    }
    return result;
}

void CollectFolders(const QString& folder)
{
    collectFolders(folder, nullptr);
}

void AddFolderTree(const QString& folder)
{
    addFolderTree(folder, nullptr);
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
