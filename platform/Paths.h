#pragma once

// The drive map and the mapping between Windows paths and host paths.
//
// host.ini [Drives] maps each letter to a host folder ("C=/"). A Windows path
// "X:\a\b" is <root of X>/a/b; a host path maps back through the drive whose
// root is the longest prefix of it. The mapping is exact and case-preserving,
// and each component is a host name in its Windows spelling (NameMapping.h),
// so every host path has one Windows path and back.
// On a default prefix ([Host] ScanMounts=1) the real mounts of the host are
// added to the map in a stable order the first time they are seen and written
// back, so a letter keeps its mount. Letters A and B are never mapped.

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct DriveMapping
{
    QChar letter;     // 'C'..'Z'
    QString hostRoot; // absolute host folder, no trailing slash except for "/"
};

// Every mapped drive in letter order.
QList<DriveMapping> mappedDrives();

// The host root of a drive letter, or nothing when the letter is not mapped.
std::optional<QString> driveRoot(QChar letter);

// "C:\a\b\" -> "/a/b" as the bytes the host's calls take. Accepts "\" and "/"
// as separators, a drive letter in either case, and a missing trailing
// separator. Empty for a relative path, a path without a drive, an unmapped
// drive, or a component that is no host name's Windows spelling ("a*b").
QByteArray toHostBytes(const QString& windowsPath);

// toHostBytes as text, for the host's text interfaces. Empty as well when the
// host path is not valid UTF-8: such a path has no text form that leads back
// to the same file.
QString toHostPath(const QString& windowsPath);

// "/a/b" -> "C:\a\b" through the drive with the longest matching root, each
// name in its Windows spelling. A host root itself gives "X:\". Empty when no
// drive holds the path.
QString hostBytesToWindowsPath(const QByteArray& hostPath);
QString toWindowsPath(const QString& hostPath);

// True for a full Windows path in its plain form: "X:\" and then components
// separated by single "\", none of them "." or "..", a trailing "\" allowed.
// Such a path maps without being rebuilt.
bool isPlainWindowsPath(QStringView windowsPath);

// Splits at the last "\" only: ExtractFilePath keeps the trailing "\".
QString extractFilePath(const QString& windowsPath);
QString extractFileName(const QString& windowsPath);
QString includeTrailingBackslash(const QString& path);
QString excludeTrailingBackslash(const QString& path);

// Adds a drive mapping to host.ini (and the type override when type >= 0).
bool mapDrive(QChar letter, const QString& hostRoot, int type = -1);
bool unmapDrive(QChar letter);

} // namespace platform
