#include "platform/TreeWalker.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/EntryAttributes.h"
#include "platform/FolderTreeDetail.h"
#include "platform/OwnFiles.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxThreads = 16;      // a walk reads with at most this many threads
constexpr int kMaxSpareThreads = 16; // and starts at most this many more in place of hung ones
// Folders read and not yet handed over: each holds its files and node until
// the caller takes it, so a caller slower than the threads holds no more.
constexpr size_t kMaxAhead = 2048;
constexpr int kWaitStepMs = 20;          // the caller's waiting() interval
constexpr int kCheckEvery = 256;         // entries between two looks at a stop
constexpr size_t kStatsPerHelper = 8192; // files of one folder per thread that stats them
constexpr int kReaderNice = 5;           // the walk's threads' priority below the window's

// An open folder handle, shared by the subfolders that are still to be
// opened from it.
struct Handle
{
    explicit Handle(int descriptor) : fd(descriptor) {}
    ~Handle()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int fd;
};

struct HangSeam
{
    std::mutex mutex;
    std::condition_variable changed;
    std::function<bool(const QString&)> hangs;
};

HangSeam& hangSeam()
{
    static HangSeam seam;
    return seam;
}

void waitWhileHanging(const QByteArray& hostPath)
{
    HangSeam& seam = hangSeam();
    std::unique_lock lock(seam.mutex);
    if (!seam.hangs) {
        return;
    }
    const QString path = QFile::decodeName(hostPath);
    seam.changed.wait(lock, [&] { return !seam.hangs || !seam.hangs(path); });
}

void appendIndex(QByteArray& key, quint32 index)
{
    const char bytes[4] = {char(index >> 24), char(index >> 16), char(index >> 8), char(index)};
    key.append(bytes, 4);
}

QByteArray joinHost(const QByteArray& folder, const char* name)
{
    QByteArray path = folder;
    if (!path.endsWith('/')) {
        path += '/';
    }
    return path + name;
}

// Device, inode and mount id of an open handle.
bool handleIdentity(int fd, FolderIdentity& identity, quint64& mountId)
{
    struct statx sx
    {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID,
                &sx) != 0) {
        return false;
    }
    identity.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    identity.inode = sx.stx_ino;
    mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    return true;
}

// The listing data of a file entry of the folder: false for a folder, a link
// to one, an entry of another mount (a file bind-mounted over it), or one
// that vanished since the listing.
bool statFile(int dirFd, const char* name, const QString& windowsName, const FolderIdentity& folder,
              quint64 folderMount, FindData& data, FileStatus* status)
{
    struct statx sx
    {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) {
        return false;
    }
    const quint64 mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    const quint64 device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    // The mount id tells; the device only where the mount id is not known
    // (an overlay reports its files with the devices of its layers).
    if (mountId != 0 && folderMount != 0 ? mountId != folderMount : device != folder.device) {
        return false;
    }
    if (S_ISDIR(sx.stx_mode) || (S_ISLNK(sx.stx_mode) && targetIsFolder(dirFd, name))) {
        return false;
    }
    const struct stat st = detail::statOf(sx);
    fillFindData(data, windowsName.isNull() ? windowsNameOf(name) : windowsName, st,
                 attributesOf(st, name[0] == '.', false));
    if (status) {
        status->isRegular = S_ISREG(sx.stx_mode);
        status->ownedByUser = sx.stx_uid == ::geteuid();
    }
    return true;
}

struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

} // namespace

struct TreeWalker::Node
{
    QByteArray key; // byte order is the order of a sequential walk
    int root = 0;
    int depth = 0;
    QString path; // Windows path ending in "\"
    QByteArray hostPath;
    QByteArray hostName;                              // its name in its parent (not for a start folder)
    std::shared_ptr<Handle> parent;                   // until it is opened
    FolderIdentity rootIdentity;                      // of its start folder: the walk stays on its device
    quint64 rootMount = 0;                            // and mount
    std::shared_ptr<const LeftOutOfSearches> leftOut; // of its start folder, with WalkOptions::forDeletion

    enum class Phase { Queued, Reading, Done };
    Phase phase = Phase::Queued; // changed under the walk's mutex
    bool deliver = true;         // false: no folder of the tree after all
    bool counted = false;        // counted in State::ahead
    int slot = -1;               // the thread reading it
    WalkedFolder result;
    std::vector<std::shared_ptr<Node>> children; // the subfolders entered, in order
};

struct TreeWalker::State
{
    struct KeyLess
    {
        bool operator()(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) const
        {
            return a->key < b->key;
        }
    };
    // What the caller's watch knows of a thread.
    struct Slot
    {
        std::atomic<quint64> job{0};   // folders it has started
        std::atomic<quint64> ticks{0}; // file-system calls that came back
        std::atomic<bool> busy{false};
        std::atomic<bool> computing{false}; // in the caller's functions or the names: no file-system call
        quint64 seenJob = 0;                // the caller's last look
        quint64 seenTicks = 0;
        qint64 seenMs = 0;
    };

    WalkOptions options;
    QStringList starts;
    int timeoutMs = 0;

    std::mutex mutex;
    std::condition_variable workReady; // for the threads
    std::condition_variable changed;   // for the caller
    std::set<std::shared_ptr<Node>, KeyLess> queue;
    std::vector<std::shared_ptr<Node>> stack; // the caller's: the next folder to hand over is at the back
    const Node* awaited = nullptr;
    size_t ahead = 0;
    bool finished = false;           // the walker is gone: threads leave
    std::atomic<bool> halted{false}; // stopped: nothing more is read
    std::vector<WalkStatus> rootStatus;
    std::unique_ptr<std::atomic<bool>[]> givenUp; // per start folder
    int threads = 0;
    int idle = 0;
    std::deque<Slot> readers;

    std::mutex resolverMutex; // guards mounts until it is read
    std::shared_ptr<const std::vector<QByteArray>> mounts;

    bool abandoned(const Node& node) const
    {
        return halted.load(std::memory_order_relaxed) || givenUp[size_t(node.root)].load(std::memory_order_relaxed);
    }
    // Caller holds the mutex.
    bool canTake() const
    {
        return !finished && !halted && !queue.empty() && (ahead < kMaxAhead || queue.begin()->get() == awaited);
    }
};

int TreeWalker::threadCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores == 0 ? 4 : int(cores), 2, kMaxThreads);
}

TreeWalker::TreeWalker(const QStringList& starts, WalkOptions options) : m_state(std::make_shared<State>())
{
    detail::raiseOpenHandleLimit();
    State& s = *m_state;
    s.options = std::move(options);
    s.starts = starts;
    s.timeoutMs = std::max(driveQueryTimeoutMs(), 1);
    s.rootStatus.assign(size_t(starts.size()), WalkStatus::Complete);
    s.givenUp = std::make_unique<std::atomic<bool>[]>(size_t(starts.size()));
    for (qsizetype i = starts.size() - 1; i >= 0; --i) {
        auto node = std::make_shared<Node>();
        appendIndex(node->key, quint32(i));
        node->root = int(i);
        node->path = includeTrailingBackslash(starts[i]);
        s.queue.insert(node);
        s.stack.push_back(std::move(node));
    }
    if (!starts.isEmpty() && !startThread(m_state)) {
        // No thread to read with: every start folder reads as a drive that does not answer.
        s.rootStatus.assign(s.rootStatus.size(), WalkStatus::NotReady);
        for (qsizetype i = 0; i < starts.size(); ++i) {
            s.givenUp[size_t(i)] = true;
        }
    }
}

TreeWalker::~TreeWalker()
{
    State& s = *m_state;
    std::lock_guard lock(s.mutex);
    s.finished = true;
    s.halted = true;
    s.workReady.notify_all();
}

bool TreeWalker::startThread(const std::shared_ptr<State>& state)
{
    State& s = *state;
    const int slot = int(s.readers.size());
    s.readers.emplace_back();
    ++s.threads;
    try {
        std::thread([state, slot] { work(state, slot); }).detach();
        return true;
    } catch (const std::system_error&) {
        --s.threads;
        s.readers.pop_back();
        return false;
    }
}

void TreeWalker::work(const std::shared_ptr<State>& state, int slot)
{
    // Below the window's thread: when the walk keeps every core busy, the
    // window still gets its turn (the threads this one starts inherit it).
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kReaderNice);
    State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        ++s.idle;
        s.workReady.wait(lock, [&] { return s.finished || s.canTake(); });
        --s.idle;
        if (s.finished) {
            break;
        }
        const std::shared_ptr<Node> node = *s.queue.begin();
        s.queue.erase(s.queue.begin());
        if (s.givenUp[size_t(node->root)]) {
            node->phase = Node::Phase::Done;
            node->deliver = false;
            node->parent.reset();
            continue;
        }
        node->phase = Node::Phase::Reading;
        node->slot = slot;
        State::Slot& mine = s.readers[size_t(slot)];
        mine.job.fetch_add(1, std::memory_order_relaxed);
        mine.busy = true;
        // More work than threads: another thread, up to the machine's cores.
        if (!s.queue.empty() && s.idle == 0 && s.threads < threadCount()) {
            startThread(state);
        }
        lock.unlock();
        read(s, *node, slot);
        lock.lock();
        mine.busy = false;
        node->phase = Node::Phase::Done;
        if (!s.givenUp[size_t(node->root)] && !s.halted) {
            node->counted = true;
            ++s.ahead;
            for (const std::shared_ptr<Node>& child : node->children) {
                s.queue.insert(child);
            }
        }
        if (!node->children.empty()) {
            s.workReady.notify_all();
        }
        s.changed.notify_all();
    }
    --s.threads;
}

void TreeWalker::read(State& s, Node& node, int slot)
{
    State::Slot& mine = s.readers[size_t(slot)];
    const auto tick = [&mine] { mine.ticks.fetch_add(1, std::memory_order_relaxed); };
    // Marks a stretch of work without file-system calls, which the watch
    // never takes for a hang however long it lasts.
    struct Computing
    {
        State::Slot& slot;
        explicit Computing(State::Slot& s) : slot(s) { slot.computing = true; }
        ~Computing() { slot.computing = false; }
    };
    WalkedFolder& out = node.result;
    out.path = node.path;
    out.root = node.root;
    out.depth = node.depth;

    int fd = -1;
    quint64 mountId = 0;
    if (node.depth == 0) {
        {
            std::lock_guard lock(s.resolverMutex);
            if (!s.mounts) {
                s.mounts = FolderResolver().mountPoints(); // the mount table, read once per walk
            }
        }
        tick();
        // A resolver of its own: a start folder whose drive hangs holds up
        // no other.
        FolderResolver resolver(s.mounts);
        const QString start = s.starts.at(node.root);
        OpenFolder opened =
            s.options.inside.isEmpty() ? resolver.open(start, {}, true) : resolver.openInside(s.options.inside, start);
        tick();
        if (!opened.isOpen()) {
            out.status = lastError() == ErrorNotReady ? WalkStatus::NotReady : WalkStatus::NotFound;
            if (lastError() == ErrorTooManyOpenFiles) {
                out.status = WalkStatus::OutOfHandles;
            }
            std::lock_guard stateLock(s.mutex);
            s.rootStatus[size_t(node.root)] = out.status;
            return;
        }
        // A handle of its own to list from: the resolver may have handed out
        // a duplicate of its mount's handle, whose listing position it shares.
        fd = ::openat(opened.m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        tick();
        if (fd < 0) {
            out.status = errno == EMFILE || errno == ENFILE ? WalkStatus::OutOfHandles : WalkStatus::NotFound;
            std::lock_guard stateLock(s.mutex);
            s.rootStatus[size_t(node.root)] = out.status;
            return;
        }
        node.hostPath = opened.m_hostPath;
        out.identity = opened.m_identity;
        mountId = opened.m_mountId;
        node.rootIdentity = out.identity;
        node.rootMount = mountId;
        if (s.options.forDeletion) {
            node.leftOut = std::make_shared<const LeftOutOfSearches>(leftOutOfSearches(node.hostPath, *s.mounts));
            tick();
            if (node.leftOut->isLeftOutFolder(out.identity) || node.leftOut->isInsideLeftOut(node.hostPath)) {
                ::close(fd);
                node.deliver = false;
                return;
            }
        }
    } else {
        fd = detail::openFolderBeneath(node.parent->fd, node.hostName, node.rootMount);
        const int error = errno;
        tick();
        node.parent.reset();
        if (fd < 0) {
            node.deliver = false;
            if (error == EMFILE || error == ENFILE) {
                std::lock_guard lock(s.mutex);
                s.rootStatus[size_t(node.root)] = WalkStatus::OutOfHandles;
                s.givenUp[size_t(node.root)] = true;
            }
            return;
        }
        const bool known = handleIdentity(fd, out.identity, mountId);
        tick();
        if (!known || out.identity.device != node.rootIdentity.device ||
            (node.rootMount != 0 && mountId != node.rootMount) ||
            (node.leftOut && node.leftOut->isLeftOutFolder(out.identity))) {
            ::close(fd);
            node.deliver = false;
            return;
        }
    }
    const auto handle = std::make_shared<Handle>(fd);
    waitWhileHanging(node.hostPath);
    tick();

    // The entries, from one listing.
    const std::vector<QByteArray>& mounts = *s.mounts;
    const bool mountsBelow = detail::hasMountPointsBelow(mounts, node.hostPath);
    std::vector<QByteArray> folderNames;
    std::string filePool; // the files' host names, each ending in a NUL
    std::vector<size_t> fileAt;
    thread_local std::vector<char> buffer(64 * 1024);
    int seen = 0;
    for (;;) {
        const long bytes = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        tick();
        if (bytes <= 0) {
            break; // the end, or a folder that cannot be read further: what was read stands
        }
        for (long offset = 0; offset < bytes;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer.data() + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (isDotName(name)) {
                continue;
            }
            if (++seen % kCheckEvery == 0 && s.abandoned(node)) {
                node.deliver = false;
                return;
            }
            if (mountsBelow && std::binary_search(mounts.begin(), mounts.end(), joinHost(node.hostPath, name))) {
                continue; // a mount point: never stat'ed nor entered
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st
                {};
                const bool found = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
                tick();
                if (!found) {
                    continue;
                }
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR) {
                folderNames.emplace_back(name);
            } else if (s.options.files) {
                fileAt.push_back(filePool.size());
                filePool.append(name, std::strlen(name) + 1);
            }
        }
    }
    detail::reachWalkRacePoint(RacePoint::FolderListed, node.hostPath);
    if (s.abandoned(node)) {
        node.deliver = false;
        return;
    }

    // Its subfolders, in the order they are handed over.
    std::optional<Computing> computing(std::in_place, mine);
    QStringList names;
    names.reserve(qsizetype(folderNames.size()));
    for (const QByteArray& name : folderNames) {
        names.append(windowsNameOf(name.constData()));
    }
    std::vector<int> order(folderNames.size());
    std::iota(order.begin(), order.end(), 0);
    if (s.options.order) {
        s.options.order(out, names, order);
    }
    for (const int i : order) {
        if (i < 0 || i >= names.size()) {
            continue;
        }
        const QString& name = names[i];
        if (s.options.enter && !s.options.enter(name, node.depth + 1)) {
            continue;
        }
        auto child = std::make_shared<Node>();
        child->key = node.key;
        appendIndex(child->key, quint32(node.children.size()));
        child->root = node.root;
        child->depth = node.depth + 1;
        child->path = node.path + name + QLatin1Char('\\');
        child->hostPath = joinHost(node.hostPath, folderNames[size_t(i)].constData());
        child->hostName = folderNames[size_t(i)];
        child->parent = handle;
        child->rootIdentity = node.rootIdentity;
        child->rootMount = node.rootMount;
        child->leftOut = node.leftOut;
        out.subfolders.append(name);
        node.children.push_back(std::move(child));
    }

    computing.reset();

    // Its files: those the caller asks for, stat'ed.
    if (s.options.files && !fileAt.empty()) {
        const size_t count = fileAt.size();
        const auto fileName = [&](size_t i) { return filePool.data() + fileAt[i]; };
        std::vector<QString> windowsNames;
        std::vector<char> wanted(count, s.options.select ? 0 : 1);
        if (s.options.select) {
            const Computing choosing(mine);
            windowsNames.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                windowsNames.push_back(windowsNameOf(fileName(i)));
            }
            s.options.select(out, windowsNames, wanted);
        }
        std::vector<signed char> known(count, 0); // 1 a file, -1 none (after all)
        std::vector<FindData> found;              // of the files stat'ed, at where[i]
        std::vector<FileStatus> statuses;
        std::vector<int> where(count, -1);
        // The program's own files are looked for only in the folders that hold them.
        const bool ownFiles = node.leftOut && node.leftOut->holdsOwnFiles(out.identity);
        // Stats the entries todo[from, to) into a part of its own.
        struct Part
        {
            std::vector<FindData> found;
            std::vector<FileStatus> statuses;
            std::vector<size_t> at; // the entry of each file found
            bool complete = true;
        };
        const auto statRange = [&](const std::vector<size_t>& todo, size_t from, size_t to, Part& part) {
            FindData data;
            FileStatus status;
            for (size_t k = from; k < to; ++k) {
                const size_t i = todo[k];
                if ((k - from) % kCheckEvery == kCheckEvery - 1 && s.abandoned(node)) {
                    part.complete = false;
                    return;
                }
                const bool file = statFile(fd, fileName(i), windowsNames.empty() ? QString() : windowsNames[i],
                                           out.identity, mountId, data, s.options.fileStatus ? &status : nullptr);
                tick();
                if (file) {
                    part.at.push_back(i);
                    part.found.push_back(std::move(data));
                    if (s.options.fileStatus) {
                        part.statuses.push_back(status);
                    }
                }
            }
        };
        for (;;) {
            std::vector<size_t> todo;
            for (size_t i = 0; i < count; ++i) {
                if (wanted[i] && known[i] == 0) {
                    todo.push_back(i);
                }
            }
            // A folder of many files is stat'ed by several threads, each a
            // run of its entries; their results are joined in order.
            const size_t parts = std::clamp<size_t>(todo.size() / kStatsPerHelper, 1, size_t(threadCount()));
            std::vector<Part> results(parts);
            std::vector<std::thread> helpers;
            const size_t run = (todo.size() + parts - 1) / parts;
            for (size_t p = 1; p < parts; ++p) {
                try {
                    helpers.emplace_back(statRange, std::cref(todo), std::min(p * run, todo.size()),
                                         std::min((p + 1) * run, todo.size()), std::ref(results[p]));
                } catch (const std::system_error&) {
                    statRange(todo, std::min(p * run, todo.size()), std::min((p + 1) * run, todo.size()), results[p]);
                }
            }
            statRange(todo, 0, std::min(run, todo.size()), results[0]);
            for (std::thread& helper : helpers) {
                helper.join();
            }
            bool dropped = false;
            for (Part& part : results) {
                if (!part.complete) {
                    node.deliver = false;
                    return;
                }
                for (size_t j = 0; j < part.at.size(); ++j) {
                    if (ownFiles && node.leftOut->isOwnFile(part.found[j].device, part.found[j].inode)) {
                        continue; // no file of the walk's: left as one that vanished
                    }
                    known[part.at[j]] = 1;
                    where[part.at[j]] = int(found.size());
                    found.push_back(std::move(part.found[j]));
                    if (s.options.fileStatus) {
                        statuses.push_back(part.statuses[j]);
                    }
                }
            }
            for (const size_t i : todo) {
                if (known[i] == 0) {
                    known[i] = -1;
                    dropped = true;
                }
            }
            if (!dropped || !s.options.select) {
                break;
            }
            // Asked again without the entries that are no files.
            const Computing choosing(mine);
            std::vector<QString> left;
            std::vector<size_t> at;
            for (size_t i = 0; i < count; ++i) {
                if (known[i] != -1) {
                    left.push_back(windowsNames[i]);
                    at.push_back(i);
                }
            }
            std::vector<char> again(left.size(), 0);
            s.options.select(out, left, again);
            std::fill(wanted.begin(), wanted.end(), 0);
            for (size_t j = 0; j < at.size(); ++j) {
                wanted[at[j]] = again[j];
            }
        }
        out.files.reserve(found.size());
        for (size_t i = 0; i < count; ++i) {
            if (wanted[i] && known[i] == 1) {
                out.files.push_back(std::move(found[size_t(where[i])]));
                if (s.options.fileStatus) {
                    out.statuses.push_back(statuses[size_t(where[i])]);
                }
            }
        }
    }
    if (s.options.digest) {
        const Computing digesting(mine);
        s.options.digest(out);
    }
}

bool TreeWalker::next(WalkedFolder& folder, const std::function<bool()>& waiting)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    auto lastWaiting = std::chrono::steady_clock::now();
    const Node* watched = nullptr;
    for (;;) {
        if (s.halted || s.stack.empty()) {
            s.awaited = nullptr;
            return false;
        }
        const std::shared_ptr<Node> node = s.stack.back();
        if (s.givenUp[size_t(node->root)]) {
            // The rest of that tree is given up.
            const int root = node->root;
            while (!s.stack.empty() && s.stack.back()->root == root) {
                if (s.stack.back()->counted) {
                    --s.ahead;
                    s.stack.back()->counted = false;
                }
                s.stack.pop_back();
            }
            s.workReady.notify_all();
            continue;
        }
        if (s.awaited != node.get()) {
            s.awaited = node.get();
            s.workReady.notify_all(); // it may be taken beyond the read-ahead limit
        }
        if (node->phase == Node::Phase::Done) {
            s.stack.pop_back();
            if (node->counted) {
                node->counted = false;
                if (s.ahead-- == kMaxAhead) {
                    s.workReady.notify_all();
                }
            }
            if (!node->deliver) {
                continue;
            }
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
                s.stack.push_back(*it);
            }
            node->children.clear();
            folder = std::move(node->result);
            return true;
        }

        s.changed.wait_for(lock, std::chrono::milliseconds(kWaitStepMs));
        if (node->phase == Node::Phase::Done) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (waiting && now - lastWaiting >= std::chrono::milliseconds(kWaitStepMs)) {
            lastWaiting = now;
            lock.unlock();
            const bool goOn = waiting();
            lock.lock();
            if (!goOn) {
                s.halted = true;
                s.workReady.notify_all();
                s.awaited = nullptr;
                return false;
            }
        }

        // The watch: a thread whose calls have not come back for the drive
        // time-out is taken as hung.
        const qint64 nowMs = platform::nowMs();
        int hung = 0;
        for (State::Slot& slot : s.readers) {
            const quint64 job = slot.job.load(std::memory_order_relaxed);
            const quint64 ticks = slot.ticks.load(std::memory_order_relaxed);
            if (!slot.busy || slot.computing || job != slot.seenJob || ticks != slot.seenTicks) {
                slot.seenJob = job;
                slot.seenTicks = ticks;
                slot.seenMs = nowMs;
            } else if (nowMs - slot.seenMs >= s.timeoutMs) {
                ++hung;
            }
        }
        if (node->phase == Node::Phase::Reading && node.get() == watched) {
            const State::Slot& slot = s.readers[size_t(node->slot)];
            if (slot.busy && !slot.computing && nowMs - slot.seenMs >= s.timeoutMs) {
                s.rootStatus[size_t(node->root)] = WalkStatus::NotReady;
                s.givenUp[size_t(node->root)] = true;
                continue;
            }
        }
        watched = node.get();
        // Threads that hang leave the folders to the others, and to new ones.
        if (hung > 0 && s.idle == 0 && !s.queue.empty() && s.threads - hung < threadCount() &&
            s.threads < threadCount() + kMaxSpareThreads) {
            startThread(m_state);
        }
    }
}

void TreeWalker::stop()
{
    State& s = *m_state;
    std::lock_guard lock(s.mutex);
    s.halted = true;
    s.workReady.notify_all();
}

WalkStatus TreeWalker::rootStatus(int root) const
{
    State& s = *m_state;
    std::lock_guard lock(s.mutex);
    if (root < 0 || size_t(root) >= s.rootStatus.size()) {
        return WalkStatus::NotFound;
    }
    const WalkStatus status = s.rootStatus[size_t(root)];
    if (status == WalkStatus::Complete && s.halted) {
        // Stopped before its tree was handed over whole.
        for (const std::shared_ptr<Node>& node : s.stack) {
            if (node->root == root) {
                return WalkStatus::Stopped;
            }
        }
    }
    return status;
}

void setFolderHangHook(std::function<bool(const QString& hostPath)> hangs)
{
    HangSeam& seam = hangSeam();
    std::lock_guard lock(seam.mutex);
    seam.hangs = std::move(hangs);
    seam.changed.notify_all();
}

} // namespace platform
