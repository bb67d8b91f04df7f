#pragma once

// What the walker shares with FolderTree.cpp. Internal to platform/.

#include "platform/FolderTree.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

#include <sys/stat.h>

namespace platform::detail {

// Opens a folder below dirFd (one name or "a/b/c") without following a link
// and without leaving the mount mountId; -1 with errno set otherwise.
int openFolderBeneath(int dirFd, const QByteArray& relative, quint64 mountId);

// The race hook (setRaceHook) at a point of a walk.
void reachWalkRacePoint(RacePoint point, const QByteArray& hostPath);

// The soft limit of open handles raised to the hard one, once.
void raiseOpenHandleLimit();

// True when a sorted list of host mount points holds one below the folder.
bool hasMountPointsBelow(const std::vector<QByteArray>& mountPoints, const QByteArray& folder);

// The deepest of the sorted host mount points that holds a host path, told
// by name only; empty when none does.
QByteArray mountPointOf(const QByteArray& hostPath, const std::vector<QByteArray>& mountPoints);

// The stat of an entry from its statx: mode, size, link count, modification
// and change times, device and inode.
struct stat statOf(const struct statx& sx);

// Renames an entry without replacing one that took the target name: 0, or
// the errno (EEXIST when the target is taken). On a file system that cannot
// refuse a replacement itself the target is looked at first.
int renameNoReplace(int fromDir, const QByteArray& from, int toDir, const QByteArray& to);

} // namespace platform::detail
