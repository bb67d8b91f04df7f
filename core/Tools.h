#pragma once

// File, folder and shell routines of the program, on the platform layer.
// Paths are Windows paths; folders passed to the walks end in "\".

#include "core/DateTime.h"
#include "platform/Process.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace platform {
class OpenFolder;
class UntypedFile;
} // namespace platform

// The shared list of the folder walks: each entry a folder ending in "\".
// After a walk its first entry is the folder the walk started from.
extern QStringList FolderList;

// Raised by the block string routines when a read or write fails.
class EInOutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// 64-bit size of the first entry found for the name; 0 when nothing is found.
qint64 GetFileSize64(const QString& fileName);
// Last-write time as a day-count timestamp at the file date's 2-second
// resolution; -1.0 when not found or not representable.
TDateTime GetFileDateTime(const QString& fileName);

// A 16-bit little-endian length, then the text's bytes in the program's code
// page. A text whose encoding is longer than 65535 bytes is cut at the last
// whole character that fits.
void BlockWriteString(platform::UntypedFile& file, const QString& text);
QString BlockReadString(platform::UntypedFile& file);
// The same bytes in memory: appended to out, and taken from the front of in
// (EInOutError when in holds less than the length promises).
void BlockAppendString(QByteArray& out, const QString& text);
QString BlockTakeString(QByteArrayView& in);

// The walks: FolderList gets the folder and, when recursive, every folder
// below it, each before its subfolders. They go by folder handle
// (platform/FolderTree.h): they never enter a symbolic link to a folder nor a
// mount point (bind mounts included), never follow a folder swapped for a
// link while they run, skip a subfolder that vanished, and never change the
// host's working directory. A start folder that is itself a link is not
// walked. A folder that is not given from a drive's root ("X:" and "\"
// first) is not walked at all. Events are pumped about every 30 ms.

// Total of the sizes of the files (every attribute but the folder one); -1
// when the tree is deeper than the walk's open handles allow. With inside as
// for DeleteFolderFiles.
qint64 GetFolderSize(const QString& folder, bool recursive, const QString& inside = QString());
// Deletes the files matching the mask in the folder (and below), deepest
// folders first; with removeFolders the emptied subfolders go too, never the
// starting folder. False when a matching file could not be deleted (the
// others are deleted all the same) or the walk could not reach every folder.
// With inside, the folder is reached from that folder without links
// (platform::FolderResolver::openInside): a link inside it leads nowhere.
bool DeleteFolderFiles(const QString& folderAndMask, bool recursive, bool removeFolders,
                       const QString& inside = QString());
// Appends the walk to FolderList, then makes the drive's root the current
// folder of the Windows view.
void CollectFolders(const QString& folder);
// Appends the walk to FolderList.
void AddFolderTree(const QString& folder);
// CollectFolders that also calls onLeave for each folder after its
// subfolders, with the folder still open and its parent (none for the
// start), so a deletion acts by handle. The walk and onLeave run on a thread
// of their own while this one pumps its events, and a drive that makes no
// progress for the drive time-out is given up; onLeave must therefore own
// what it uses (it may still run for a folder after a drive was given up).
// False when the walk did not reach every folder (the start is missing or a
// link, a drive did not answer, the tree is deeper than the open handles
// allow).
bool CollectFoldersThen(
    const QString& folder,
    const std::function<void(const platform::OpenFolder& folder, const platform::OpenFolder* parent)>& onLeave);

QString GetTempFolder();
int BytePower(quint8 base, quint8 exponent);
// Reverses by character (code point).
QString ReverseStr(const QString& text);
// The `digits` lowest hexadecimal digits of value, upper case, padded with
// "0" on the left (also past 8 digits); empty when digits <= 0.
QString IntToHexDigits(quint32 value, int digits);
QString BrowseForFolder(const QString& title, unsigned flags);

// The process handle of the started program, or -1.
platform::ProcessHandle RunHiddenProgram(const QString& commandLine);
void CloseProgramHandles();

// "C: E: " for every fixed drive, A to Z; empty when there is none.
QString FixedDrivesList();
// True only when the file was moved to the trash; a failed move leaves it.
bool DeleteToRecycleBin(const QString& fileName);
bool ShutdownWindows(quint32 flags);
QString ReadShellFolder(const QString& name);

QString StringsToLine(const QStringList& list);
void StringsToLine(const QStringList& list, QString& line);
void LineToStrings(const QString& line, QStringList& list);

QString GetComputerNameStr();
QString GetSpecialFolder(int csidl);
