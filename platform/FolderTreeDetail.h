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

// The stat of an entry from its statx: mode, size, link count, modification
// and change times, device and inode.
struct stat statOf(const struct statx& sx);

} // namespace platform::detail
