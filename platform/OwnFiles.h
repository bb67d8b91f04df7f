#pragma once

// What the walks that list files for deletion leave out: the user's trash
// folders (the recycle bin's business, never a search's) and the files the
// program keeps for its own working.

#include "platform/FolderTree.h"

#include <QByteArray>

#include <vector>

namespace platform {

struct LeftOutOfSearches
{
    // The user's trash folders (with their "files" and "info"): never
    // entered, and a start folder inside one is not walked.
    std::vector<FolderIdentity> folders;
    std::vector<QByteArray> folderPaths; // host paths of the same
    // The folders that hold files of the program's own, and those files.
    std::vector<FolderIdentity> ownFolders;
    std::vector<FolderIdentity> ownFiles;

    bool isLeftOutFolder(const FolderIdentity& folder) const;
    // True when a start folder at that host path lies inside a folder left out.
    bool isInsideLeftOut(const QByteArray& hostPath) const;
    bool holdsOwnFiles(const FolderIdentity& folder) const;
    bool isOwnFile(quint64 device, quint64 inode) const;
};

// What a walk from hostPath leaves out, of its tree on the mount holding
// hostPath only (told by name from the sorted mount points: no other mount,
// nor anything outside the tree, is asked): the
// trash folders as platform/Trash.h knows them, and the program's own files,
// which are the files of the prefix folder (host.ini, the registry, the URL
// cache), the help control of the system folder ("hhctrl.ocx") and the
// settings files of the program folder.
LeftOutOfSearches leftOutOfSearches(const QByteArray& hostPath, const std::vector<QByteArray>& mountPoints);

} // namespace platform
