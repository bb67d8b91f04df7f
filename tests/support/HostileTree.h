#pragma once

// Fixtures for the hostile cases of the walks and deletions: a witness of a
// folder that must stay untouched, a bind mount, a swap of a folder for a
// link, a tree deeper than PATH_MAX and a low open-handle limit.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace testsupport {

// The listing of a host folder with every file's content hash and every
// link's target, taken at construction; unchanged() compares it with now.
// It never follows a link nor enters a mount below the folder.
class OutsideWitness
{
public:
    explicit OutsideWitness(const QString& hostFolder);
    QString snapshot() const;
    const QString& before() const { return m_before; }

private:
    QString m_folder;
    QString m_before;
};

// A bind mount of source on target while alive (root only; isMounted()
// false otherwise). Unmounted lazily at the end.
class BindMount
{
public:
    BindMount(const QString& source, const QString& target);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool isMounted() const { return m_mounted; }
    static bool canMount();

private:
    QString m_target;
    bool m_mounted = false;
};

// Replaces the folder by a symbolic link to target; the folder itself moves
// to folder + ".moved" (so what the program held open still exists).
void swapFolderForLink(const QString& hostFolder, const QString& target);

// Writes bytes over the start of the file in place (the same inode; the size
// stays when bytes are no longer than the file) and puts its last-write time
// back, as a program that hides its change would: only the content and the
// status-change time differ. True when done.
bool rewriteInPlace(const QString& hostFile, const QByteArray& bytes);

// Creates levels nested folders of nameLength characters each below
// hostRoot, each holding one file fileName of one byte, through folder
// handles (the whole path is longer than the host can name in one string).
// Returns true when every level was made.
bool makeDeepTree(const QString& hostRoot, int levels, int nameLength, const QByteArray& fileName);
// Counts the files named fileName left in such a tree.
int countDeepFiles(const QString& hostRoot, int nameLength, const QByteArray& fileName);

// Removes such a tree (the files and folders named by makeDeepTree).
void removeDeepTree(const QString& hostRoot, int nameLength, const QByteArray& fileName);

// While alive the process may hold at most limit open handles.
class HandleLimit
{
public:
    explicit HandleLimit(rlim_t limit);
    ~HandleLimit();
    HandleLimit(const HandleLimit&) = delete;
    HandleLimit& operator=(const HandleLimit&) = delete;

private:
    rlimit m_saved{};
};

} // namespace testsupport
