/*
 * Builds hostile file-system fixtures from raw POSIX calls: a sorted before/after snapshot of a
 * folder, a bind mount and a lowered open-file limit that last as long as their objects, a folder
 * swapped for a symlink, and a file rewritten while its times are put back. The deep-tree
 * functions share one layout: every level is a folder named by nameLength 'd' characters that
 * holds one file fileName. makeDeepTree, countDeepFiles and removeDeepTree must therefore get the
 * same nameLength and fileName. They move down one directory handle at a time, so no full path
 * string is ever built.
 */
#include "tests/support/HostileTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// The snapshot taken here is what before() returns; comparing it with a later snapshot() shows any
// change.
OutsideWitness::OutsideWitness(const QString& hostFolder) : m_folder(hostFolder), m_before(snapshot()) {}

// Each entry becomes one line: its path relative to the folder, then a link's target, or a file's
// permission bits in hex and the SHA-256 of its content, or "/" for anything else. Sorting makes
// the text independent of iteration order. A file that cannot be opened hashes the bytes "?" so it
// is still listed.
QString OutsideWitness::snapshot() const
{
    QStringList lines;
    QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QString line = QDir(m_folder).relativeFilePath(info.filePath());
        // The link test comes first because QFileInfo::isFile() follows links, so a link to a file
        // would otherwise be hashed as its target.
        if (info.isSymLink()) {
            line += QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(info.filePath());
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
            line += QStringLiteral(" ") + QString::number(info.permissions().toInt(), 16) + QStringLiteral(" ") +
                    QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        } else {
            line += QStringLiteral("/");
        }
        lines << line;
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

bool BindMount::canMount()
{
    return ::geteuid() == 0;
}

BindMount::BindMount(const QString& source, const QString& target) : m_target(target)
{
    if (canMount()) {
        // m_mounted stays false when not root or when mount(2) fails, so the destructor unmounts
        // only what this object mounted.
        m_mounted = ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr,
                            MS_BIND, nullptr) == 0;
    }
}

BindMount::~BindMount()
{
    // MNT_DETACH detaches at once even while something under the target is still open.
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
    }
}

void swapFolderForLink(const QString& hostFolder, const QString& target)
{
    // The rename must come first: symlink(2) cannot create a link under a name still held by the
    // folder.
    const QByteArray folder = QFile::encodeName(hostFolder);
    ::rename(folder.constData(), (folder + ".moved").constData());
    ::symlink(QFile::encodeName(target).constData(), folder.constData());
}

namespace {

void writeOneByte(int dirFd, const QByteArray& fileName)
{
    const int fd = ::openat(dirFd, fileName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, "x", 1);
        ::close(fd);
    }
}

} // namespace

bool makeDeepTree(const QString& hostRoot, int levels, int nameLength, const QByteArray& fileName)
{
    const QByteArray name(nameLength, 'd');
    // Only one handle is open at a time; each level is opened relative to the one before and the
    // older handle is closed.
    int current = ::open(QFile::encodeName(hostRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int made = 0;
    for (; current >= 0 && made < levels; ++made) {
        ::mkdirat(current, name.constData(), 0755);
        const int next = ::openat(current, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
        if (current >= 0) {
            writeOneByte(current, fileName);
        }
    }
    if (current >= 0) {
        ::close(current);
    }
    // Both checks are needed. With levels 3, a failed open at the second level leaves made at 2. A
    // failed open at the last level still advances made to 3 but leaves current at -1.
    return made == levels && current >= 0;
}

int countDeepFiles(const QString& hostRoot, int nameLength, const QByteArray& fileName)
{
    const QByteArray name(nameLength, 'd');
    int count = 0;
    int current = ::open(QFile::encodeName(hostRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (current >= 0) {
        struct stat st
        {};
        // AT_SYMLINK_NOFOLLOW makes a link named fileName count as an entry of its own.
        if (::fstatat(current, fileName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            ++count;
        }
        const int next = ::openat(current, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    return count;
}

namespace {

void removeChain(int dirFd, const QByteArray& name, const QByteArray& fileName)
{
    // O_NOFOLLOW ends the descent at a link standing in for a level, so nothing outside the chain
    // is entered.
    const int child = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
        return;
    }
    // Iterative from the bottom would need the whole chain open at once; the
    // recursion holds one handle per level, as deep as the tree.
    removeChain(child, name, fileName);
    ::unlinkat(child, fileName.constData(), 0);
    ::close(child);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

} // namespace

void removeDeepTree(const QString& hostRoot, int nameLength, const QByteArray& fileName)
{
    // Only the chain below the root is removed; the root folder stays.
    const int root = ::open(QFile::encodeName(hostRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0) {
        removeChain(root, QByteArray(nameLength, 'd'), fileName);
        ::close(root);
    }
}

HandleLimit::HandleLimit(rlim_t limit)
{
    ::getrlimit(RLIMIT_NOFILE, &m_saved);
    rlimit lowered = m_saved;
    // Only the soft limit is lowered; the hard limit is kept, so the destructor can raise the soft
    // limit back.
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
}

HandleLimit::~HandleLimit()
{
    ::setrlimit(RLIMIT_NOFILE, &m_saved);
}

bool rewriteInPlace(const QString& hostFile, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(hostFile);
    struct stat before
    {};
    if (::stat(path.constData(), &before) != 0) {
        return false;
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The access and modification times read before the write are put back through the same
    // handle, so only the status-change time reveals the write.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // A short write counts as failure, and so does a failed restore of the times.
    const bool done =
        ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size() && ::futimens(fd, times) == 0;
    ::close(fd);
    return done;
}

} // namespace testsupport
