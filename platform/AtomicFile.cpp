#include "platform/AtomicFile.h"

#include "platform/EntryAttributes.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;
// How many links a save of the program's own file follows at most.
constexpr int kMaxLinks = 40;
// Temporary files of this age or older are left over from a run that ended
// before it could remove them.
constexpr time_t kStaleSeconds = 60;
constexpr int kRandomLength = 6;
const char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::atomic<qint64> g_writeBudget{-1};

// The bytes the test seam still lets through, at most `wanted`.
qint64 takeBudget(qint64 wanted)
{
    qint64 budget = g_writeBudget.load();
    while (budget >= 0) {
        const qint64 granted = std::min(budget, wanted);
        if (g_writeBudget.compare_exchange_weak(budget, budget - granted)) {
            return granted;
        }
    }
    return wanted;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 allowed = takeBudget(size);
        if (allowed == 0) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = ::write(fd, data, static_cast<size_t>(allowed));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The process umask, read without changing it (umask() would, for a moment).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(mask);
                }
            }
        }
    }
    return 022;
}

// ".<name>." as temporary names of the target begin, the name cut so that
// the whole temporary name fits in a file name.
QByteArray temporaryStem(const QByteArray& name)
{
    return '.' + name.left(NAME_MAX - 2 - kRandomLength) + '.';
}

bool isTemporaryName(const char* entry, const QByteArray& stem)
{
    const size_t length = std::strlen(entry);
    if (length != size_t(stem.size() + kRandomLength) || std::strncmp(entry, stem.constData(), size_t(stem.size()))) {
        return false;
    }
    for (const char* c = entry + stem.size(); *c; ++c) {
        if (!std::strchr(kRandomChars, *c)) {
            return false;
        }
    }
    return true;
}

// Removes the temporary files of the target that a run which ended before
// its commit left in the folder: only regular files of the user, with no
// other name, untouched for a minute (a save in progress writes to its own).
void removeStaleTemporaries(int folder, const QByteArray& name)
{
    const QByteArray stem = temporaryStem(name);
    const time_t now = ::time(nullptr);
    QList<QByteArray> stale;
    forEachDirEntry(folder, [&](const dirent& entry) {
        if (!isTemporaryName(entry.d_name, stem)) {
            return;
        }
        struct stat st
        {};
        if (::fstatat(folder, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_nlink == 1 && now - st.st_mtim.tv_sec >= kStaleSeconds) {
            stale << QByteArray(entry.d_name);
        }
    });
    for (const QByteArray& entry : stale) {
        ::unlinkat(folder, entry.constData(), 0);
    }
}

// A new temporary file in the folder, under a name nobody could have
// foreseen; never a link or an entry that was there before.
int createTemporary(int folder, const QByteArray& name, QByteArray& temporary)
{
    const QByteArray stem = temporaryStem(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem;
        for (int i = 0; i < kRandomLength; ++i) {
            temporary += kRandomChars[QRandomGenerator::system()->bounded(int(sizeof kRandomChars) - 1)];
        }
        const int fd =
            ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The names of a path, without empty ones and ".": "/a//./b/" gives "a", "b".
QList<QByteArray> pathNames(const QByteArray& path)
{
    QList<QByteArray> names;
    for (const QByteArray& name : path.split('/')) {
        if (!name.isEmpty() && name != ".") {
            names << name;
        }
    }
    return names;
}

// Whether a link may be followed: one the user or root made (nobody else
// can have chosen where it leads), standing in a folder where nobody else
// can put another link in its place.
bool mayFollow(const struct stat& link, int folder)
{
    struct stat holder
    {};
    return (link.st_uid == ::geteuid() || link.st_uid == 0) && ::fstat(folder, &holder) == 0 &&
           !othersMayWriteIn(holder);
}

// What a link held open (O_PATH | O_NOFOLLOW) leads to.
std::optional<QByteArray> linkTarget(int link)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link, "", target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size()) {
        return std::nullopt;
    }
    target.truncate(length);
    return target;
}

// The folder a target is replaced in and its name there, found from the
// root (or the current folder) one name at a time through handles, so that
// no link on the way is followed unjudged.
struct Resolved
{
    UniqueFd folder;
    QByteArray name;
    bool exists = false;
    struct stat old
    {};
};

enum class Resolution { Found, RefusedLink, Failed };

Resolution resolveTarget(const QByteArray& path, AtomicFile::Links links, Resolved& out)
{
    constexpr int kStep = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    const auto valid = [](const QByteArray& leaf) { return !leaf.isEmpty() && leaf != "." && leaf != ".."; };
    if (!valid(path.mid(path.lastIndexOf('/') + 1))) {
        return Resolution::Failed;
    }
    UniqueFd folder(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The names still to go, the target's own last; a link's names take its place.
    QList<QByteArray> names = pathNames(path);
    int followed = 0;
    while (folder.valid() && !names.isEmpty()) {
        const QByteArray name = names.takeFirst();
        const bool isTarget = names.isEmpty();
        UniqueFd entry(::openat(folder.get(), name.constData(), kStep));
        struct stat st
        {};
        if (!entry.valid() || ::fstat(entry.get(), &st) != 0) {
            if (!isTarget || errno != ENOENT) {
                return Resolution::Failed;
            }
            st.st_mode = 0; // a new file
        } else if (S_ISLNK(st.st_mode)) {
            // The same rule for a link on the way as for one at the target's
            // name; a file named in a save dialog follows none at its name.
            if ((isTarget && links == AtomicFile::Links::Refuse) || ++followed > kMaxLinks ||
                !mayFollow(st, folder.get())) {
                return Resolution::RefusedLink;
            }
            const std::optional<QByteArray> target = linkTarget(entry.get());
            if (!target || (isTarget && !valid(target->mid(target->lastIndexOf('/') + 1)))) {
                return Resolution::Failed;
            }
            if (target->startsWith('/')) {
                folder = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            }
            names = pathNames(*target) + names;
            continue;
        }
        if (!isTarget) {
            if (!S_ISDIR(st.st_mode)) {
                return Resolution::Failed;
            }
            folder = std::move(entry);
            continue;
        }
        if (st.st_mode != 0 && !S_ISREG(st.st_mode)) {
            return Resolution::Failed;
        }
        out.exists = st.st_mode != 0;
        out.old = st;
        out.name = name;
        out.folder = UniqueFd(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return out.folder.valid() ? Resolution::Found : Resolution::Failed;
    }
    return Resolution::Failed;
}

} // namespace

void failFileWritesAfter(qint64 bytes)
{
    g_writeBudget.store(bytes < 0 ? -1 : bytes);
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

AtomicFile::AtomicFile(const QString& hostPath, Links links) : m_target(hostPath), m_links(links) {}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::create()
{
    discard();
    m_refusedLink = false;
    if (m_target.isEmpty()) {
        return false;
    }
    Resolved target;
    switch (resolveTarget(QFile::encodeName(m_target), m_links, target)) {
    case Resolution::Found:
        break;
    case Resolution::RefusedLink:
        m_refusedLink = true;
        return false;
    case Resolution::Failed:
        return false;
    }
    if (target.exists && ::faccessat(target.folder.get(), target.name.constData(), W_OK, AT_EACCESS) != 0) {
        return false; // read-only
    }
    removeStaleTemporaries(target.folder.get(), target.name);
    m_fd = createTemporary(target.folder.get(), target.name, m_temp);
    if (m_fd < 0) {
        m_temp.clear();
        return false;
    }
    m_folder = target.folder.release();
    m_name = target.name;
    // The old permissions are the user's choice only on the user's own file:
    // a file another user left writable for all must not make the user's
    // new one so.
    m_mode = target.exists && target.old.st_uid == ::geteuid() ? (target.old.st_mode & 0777) : (0666 & ~currentUmask());
    m_failed = false;
    m_buffer.clear();
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 AtomicFile::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed) {
        return -1;
    }
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize && !writeBuffer()) {
        return -1;
    }
    return size;
}

bool AtomicFile::writeBuffer()
{
    if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size())) {
        m_failed = true;
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_buffer.clear();
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0) {
        return false;
    }
    const bool written =
        !m_failed && writeBuffer() && ::fchmod(m_fd, static_cast<mode_t>(m_mode)) == 0 && ::fsync(m_fd) == 0;
    const int fd = std::exchange(m_fd, -1);
    QIODevice::close();
    if (::close(fd) != 0 || !written || ::renameat(m_folder, m_temp.constData(), m_folder, m_name.constData()) != 0) {
        discard();
        return false;
    }
    m_temp.clear();
    // The rename lasts across a crash only once the folder is synced too. A
    // file system that cannot sync folders (EINVAL) has nothing to sync.
    const bool synced = ::fsync(m_folder) == 0 || errno == EINVAL;
    discard();
    return synced;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlinkat(m_folder, m_temp.constData(), 0);
        m_temp.clear();
    }
    if (m_folder >= 0) {
        ::close(m_folder);
        m_folder = -1;
    }
    m_buffer.clear();
    if (isOpen()) {
        QIODevice::close();
    }
}

bool writeWholeFile(const QString& hostPath, const QByteArray& bytes, AtomicFile::Links links)
{
    AtomicFile file(hostPath, links);
    return file.create() && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace platform
