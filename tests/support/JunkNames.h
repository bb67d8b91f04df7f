#pragma once

// A folder of files whose host names a Windows name cannot hold as they
// are: ":", "*", "?", "\", quotes and angle brackets, a newline, bytes that
// are not UTF-8, and the private-use characters U+F000..U+F0FF that spell
// them, next to the names those characters would be confused with. Each file
// has a size of its own, so a file read in place of another shows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace testsupport {

struct JunkFile
{
    QByteArray hostPath;
    qint64 size = 0;
};

// Creates the files (and the folders with such names that hold some of them)
// below the host folder, which must exist, and returns them. Every file name
// ends in ".tmp" or ".dat".
std::vector<JunkFile> makeJunkNames(const QByteArray& hostFolder);

// What find(1) counts below a folder, links not followed: the sizes and
// number of the entries that are not folders, and the number of folders.
struct FindTotals
{
    qint64 size = 0;
    qint32 files = 0;
    qint32 folders = 0;
};
FindTotals findTotals(const QByteArray& hostFolder);

// True when the host path names an entry (a link itself counts).
bool hostEntryExists(const QByteArray& hostPath);

} // namespace testsupport
