#pragma once

// File, folder and shell routines of the program, on the platform layer.
// Paths are Windows paths; folders passed to the walks end in "\".

#include "core/DateTime.h"
#include "platform/Process.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

namespace platform {
class UntypedFile;
}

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

qint64 GetFolderSize(const QString& folder, bool recursive);
bool DeleteFolderFiles(const QString& folderAndMask, bool recursive, bool removeFolders);
void CollectFolders(const QString& folder);
void AddFolderTree(const QString& folder);

QString GetTempFolder();
int BytePower(quint8 base, quint8 exponent);
QString ReverseStr(const QString& text);
QString IntToHexDigits(quint32 value, int digits);
QString BrowseForFolder(const QString& title, unsigned flags);

// The process handle of the started program, or -1.
platform::ProcessHandle RunHiddenProgram(const QString& commandLine);
void CloseProgramHandles();

QString FixedDrivesList();
bool DeleteToRecycleBin(const QString& fileName);
bool ShutdownWindows(quint32 flags);
QString ReadShellFolder(const QString& name);

QString StringsToLine(const QStringList& list);
void StringsToLine(const QStringList& list, QString& line);
void LineToStrings(const QString& line, QStringList& list);

QString GetComputerNameStr();
QString GetSpecialFolder(int csidl);
