#pragma once

// The one walker of folder trees: a pool of threads reads the folders, the
// calling thread (the window's) receives them in order and never touches
// the file system itself. The pool has as many threads as the machine has
// cores (threadCount()), running a little below the window's priority; a
// folder of many files has them stat'ed by several threads at once.
//
// Every folder is opened relative to its parent's open handle, without
// following a link and without leaving the start folder's mount (as
// FolderTree.h describes), listed once with getdents64, and only the files
// the caller asks for are stat'ed. A walk knows the mount points from the
// mount table, read once per walk, and never stats one. The start folders
// are opened from their mounts on a worker too, under the drive time-out.
//
// Folders are handed over in the order of a sequential walk: the start
// folders in the order given, each tree depth first, each folder before its
// subfolders, subfolders in listing order. The workers run ahead of the
// caller on the folders a sequential walk would reach first.
//
// A drive that stops answering leaves the caller waiting only as long as the
// drive time-out ([Host] DriveTimeout): when the folder the caller waits for
// has made no progress (no open, listing or stat came back) for that long,
// the rest of that start folder's tree is given up (rootStatus NotReady) and
// the walk goes on with the next start folder. The thread that hangs is left
// to return whenever the drive answers; it touches nothing of the caller's.
//
// The walk is not limited by depth: a folder's handle is kept only while
// subfolders of it wait to be opened, so a deep chain of folders holds few
// handles. When the process has no handle left, the start folder's tree ends
// with OutOfHandles.

#include "platform/FileStatus.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One folder of a walk, as it is handed to the caller.
struct WalkedFolder
{
    QString path; // Windows path ending in "\"
    FolderIdentity identity;
    int root = 0;  // index of its start folder
    int depth = 0; // 0 for a start folder
    // Complete for a folder that was read. A start folder that could not be
    // opened is handed over all the same, with NotFound (missing, a link, not
    // a folder) or NotReady (its drive did not answer) and nothing else set.
    WalkStatus status = WalkStatus::Complete;
    // Its files (every entry that is no folder, nor a link to one, nor a mount
    // point) that were stat'ed, in listing order, with their own lstat data.
    std::vector<FindData> files;
    std::vector<FileStatus> statuses; // one per file, with WalkOptions::fileStatus
    // The Windows names of its subfolders that the walk enters, in the order
    // they follow.
    QStringList subfolders;
    // What WalkOptions::digest made of it.
    std::shared_ptr<void> data;
};

// What the walk reads. The functions run on the walk's threads, several at
// once, and one that has started may still finish after the walker is gone:
// they must own what they use (capture it by value or through a
// std::shared_ptr) and only read what they share.
struct WalkOptions
{
    // False: files are neither stat'ed nor handed over (a walk of folders).
    bool files = true;
    // Fills WalkedFolder::statuses.
    bool fileStatus = false;
    // Whether a subfolder (its Windows name, the depth it would have) is
    // entered; unset: every one.
    std::function<bool(const QString& name, int depth)> enter;
    // Which files are stat'ed and handed over; unset: all of them. Called
    // with the Windows names of the folder's entries that are no folders,
    // in listing order, and wanted all clear; sets wanted[i] for each file
    // it wants. It is asked again, with the names
    // that are left, when an entry it chose turns out to be no file (a
    // folder or a link to one) or has vanished: the files handed over are
    // then those its last call chose, in order. It may keep what it found
    // in folder.data.
    std::function<void(WalkedFolder& folder, const std::vector<QString>& names, std::vector<char>& wanted)> select;
    // The order of a folder's subfolders (Windows names, listing order): may
    // reorder the indexes in order, or leave some out (those are not
    // entered). Unset: listing order.
    std::function<void(const WalkedFolder& folder, const QStringList& names, std::vector<int>& order)> order;
    // Runs once a folder is read; may turn its files into data (and drop them).
    std::function<void(WalkedFolder& folder)> digest;
    // The walk lists files that may be offered for deletion: the user's trash
    // folders are neither entered nor handed over (nor a start folder inside
    // one), and the program's own working files are left out of the files
    // (platform/OwnFiles.h). Gathered once per start folder; each folder
    // then costs one comparison of its identity.
    bool forDeletion = false;
    // Each start folder reached as FolderResolver::openInside(inside, start)
    // reaches it; empty: from its drive (links above it are followed).
    QString inside;
};

class TreeWalker
{
public:
    // Starts reading at once. Start folders are Windows paths (a trailing
    // "\" is added).
    TreeWalker(const QStringList& starts, WalkOptions options);
    // Ends the walk; waits for no thread (one that hangs on a drive, or runs
    // one of the caller's functions, ends on its own).
    ~TreeWalker();
    TreeWalker(const TreeWalker&) = delete;
    TreeWalker& operator=(const TreeWalker&) = delete;

    // The next folder, in the order of a sequential walk; false when the walk
    // is over. While it waits it calls waiting about every 20 ms on the
    // calling thread (a window pumps its events there); waiting answering
    // false stops the walk.
    bool next(WalkedFolder& folder, const std::function<bool()>& waiting = {});
    // Ends the walk: next() answers false from now on.
    void stop();
    // How the tree of start folder root ended: Complete, Stopped, NotReady
    // (its drive stopped answering), OutOfHandles; NotFound or NotReady for
    // a start folder that could not be opened. Final once next() has handed
    // over a folder of a later start folder, or answered false.
    WalkStatus rootStatus(int root) const;

    // The number of threads a walk reads with.
    static int threadCount();

private:
    struct Node;
    struct State;
    static void work(const std::shared_ptr<State>& state, int slot);
    static void read(State& state, Node& node, int slot);
    // Caller holds the state's mutex (or is alone with it).
    static bool startThread(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

// Test seam: a walk's thread that is about to read a folder whose host path
// the function names stops there, as on a drive that does not answer, until
// the function no longer names it (or is removed).
void setFolderHangHook(std::function<bool(const QString& hostPath)> hangs);

} // namespace platform
