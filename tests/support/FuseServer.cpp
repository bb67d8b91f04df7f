/*
 * Serves an in-memory file tree to the kernel over /dev/fuse, so tests get a real mount whose
 * calls they can hold back. The tree is a map from node id to a Node with parent, children, name
 * and full path; both the add functions and the server thread change it only under m_mutex. serve
 * polls the device, reads one request at a time and passes it to handle, which answers through
 * reply after dropping the lock. A path set by stallAt, stallReadsOf or stallRemovalsIn leaves
 * matching requests unanswered until release answers them. Without root and access to /dev/fuse
 * there is no mount, but the tree still works.
 */
#include "tests/support/FuseServer.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The kernel's fixed id for the mount root; every path walk starts here.
constexpr quint64 kRootId = FUSE_ROOT_ID;
// Each read must take a whole request, and 1 MiB exceeds the 128 KiB max_write announced in
// FUSE_INIT plus its header.
constexpr size_t kBufferSize = 1 << 20; // more than max_write plus the header

// Folders report size 0 and two links. Files report their size in 512-byte blocks rounded up, so
// 1000 bytes give 2 blocks. All three times are the same fixed value.
void fillAttr(fuse_attr& attr, quint64 id, bool folder, qint64 size)
{
    attr = {};
    attr.ino = id;
    attr.size = folder ? 0 : quint64(size);
    attr.blocks = (attr.size + 511) / 512;
    attr.mtime = attr.ctime = attr.atime = 1700000000;
    attr.mode = folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    attr.nlink = folder ? 2 : 1;
    attr.blksize = 4096;
}

} // namespace

// A direct mount of a fuse file system needs an effective root user and read-write access to
// /dev/fuse.
bool FuseServer::canMount()
{
    return ::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0;
}

// The root node exists even when mounting fails, so the add functions and has still work. In that
// case m_fd stays -1 and no thread starts.
FuseServer::FuseServer(const QString& mountPoint) : m_mountPoint(mountPoint)
{
    Node root;
    root.id = kRootId;
    root.folder = true;
    m_nodes[kRootId] = root;
    if (!canMount()) {
        return;
    }
    m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        return;
    }
    // The kernel takes the open device descriptor from the fd option. rootmode gives the root's
    // file type, and user_id and group_id name the owner allowed to use the mount.
    const QByteArray options = "fd=" + QByteArray::number(m_fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("quorvelle-test", QFile::encodeName(mountPoint).constData(), "fuse", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_mounted = true;
    // The serving thread starts only after a successful mount.
    m_thread = std::thread([this] { serve(); });
}

FuseServer::~FuseServer()
{
    // The order matters. release first answers every held request so that no caller stays blocked.
    // m_stop then lets serve leave its poll loop, closing the device ends the connection, and the
    // detached unmount removes the mount even while it is busy.
    release();
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fd >= 0) {
        ::close(m_fd); // ends the connection: what is still asked fails
    }
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
}

// Walks the path from the root one "/"-separated part at a time and creates each missing part.
// Empty parts are skipped, so "a/b/" makes b a folder. Only the final part takes folder and size;
// earlier parts become folders. A new id is one past the largest in the map, so with nodes 1 and 2
// the next is 3. An existing node is returned unchanged, keeping its old kind and size. Callers
// hold m_mutex.
quint64 FuseServer::nodeFor(const QByteArray& path, bool folder, qint64 size)
{
    quint64 current = kRootId;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            continue;
        }
        const bool last = i == parts.size() - 1;
        Node& parent = m_nodes[current];
        quint64 found = 0;
        for (const quint64 child : parent.children) {
            if (m_nodes[child].name == parts[i]) {
                found = child;
            }
        }
        if (!found) {
            Node node;
            node.id = m_nodes.rbegin()->first + 1;
            node.parent = current;
            node.name = parts[i];
            node.path = parent.path + '/' + parts[i];
            node.folder = !last || folder;
            node.size = last ? size : 0;
            found = node.id;
            m_nodes[current].children.push_back(found);
            m_nodes[found] = node;
        }
        current = found;
    }
    return current;
}

void FuseServer::addFolder(const QByteArray& path)
{
    std::lock_guard lock(m_mutex);
    nodeFor(path, true, 0);
}

void FuseServer::addFile(const QByteArray& path, qint64 size)
{
    std::lock_guard lock(m_mutex);
    nodeFor(path, false, size);
}

// A null content is stored as an empty non-null array, so READ never falls back to contentByte for
// this file. addFile with only a size leaves content null, and reads of such a file come from
// contentByte.
void FuseServer::addFile(const QByteArray& path, const QByteArray& content)
{
    std::lock_guard lock(m_mutex);
    m_nodes[nodeFor(path, false, content.size())].content = content.isNull() ? QByteArray("") : content;
}

// Node paths begin with "/", as in "/a/b", so the path must be given in that form to match. The
// search scans every node.
bool FuseServer::has(const QByteArray& path) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [id, node] : m_nodes) {
        if (node.path == path) {
            return true;
        }
    }
    return false;
}

// A missing leading slash is added so that the path compares with node paths. Each call replaces
// the earlier stall path of its kind.
void FuseServer::stallAt(const QByteArray& path)
{
    std::lock_guard lock(m_mutex);
    m_stallPath = path.startsWith('/') ? path : '/' + path;
}

void FuseServer::stallReadsOf(const QByteArray& path)
{
    std::lock_guard lock(m_mutex);
    m_readStallPath = path.startsWith('/') ? path : '/' + path;
}

// Only removals whose containing folder is exactly this path are held; removals in deeper folders
// are not.
void FuseServer::stallRemovalsIn(const QByteArray& folder)
{
    std::lock_guard lock(m_mutex);
    m_removalStallPath = folder.startsWith('/') ? folder : '/' + folder;
}

// The stall paths are cleared under the lock so that later requests are served normally, while the
// answers are written after the lock is dropped. Held lookups and other stalled requests get
// ENOENT. Held unlinks are carried out now and answered with their real result.
void FuseServer::release()
{
    std::vector<quint64> held;
    std::vector<std::pair<quint64, int>> removals;
    {
        std::lock_guard lock(m_mutex);
        m_stallPath.clear();
        m_readStallPath.clear();
        m_removalStallPath.clear();
        held.swap(m_held);
        for (const HeldRemoval& removal : m_heldRemovals) {
            removals.emplace_back(removal.unique, unlinkLocked(removal.folder, removal.name));
        }
        m_heldRemovals.clear();
    }
    for (const quint64 unique : held) {
        reply(unique, -ENOENT);
    }
    for (const auto& [unique, error] : removals) {
        reply(unique, error);
    }
}

// Removes only a file child with that name; a folder of that name or a missing parent gives
// -ENOENT. Callers hold m_mutex.
int FuseServer::unlinkLocked(quint64 folderId, const QByteArray& name)
{
    const auto parent = m_nodes.find(folderId);
    if (parent == m_nodes.end()) {
        return -ENOENT;
    }
    std::vector<quint64>& children = parent->second.children;
    for (auto child = children.begin(); child != children.end(); ++child) {
        if (m_nodes[*child].name == name && !m_nodes[*child].folder) {
            m_nodes.erase(*child);
            children.erase(child);
            return 0;
        }
    }
    return -ENOENT;
}

// Rebuilds the full path of a moved node from its parent's path, then does the same for everything
// below it.
void FuseServer::setPathsLocked(quint64 nodeId)
{
    Node& node = m_nodes[nodeId];
    node.path = m_nodes[node.parent].path + '/' + node.name;
    for (const quint64 child : node.children) {
        setPathsLocked(child);
    }
}

// Finds both names by looking in each folder. An existing, different target fails with EEXIST
// under noReplace or EISDIR when it is a folder; otherwise that file is unlinked first. A rename
// onto itself skips this check. The node then moves between children lists and takes its new
// parent, name and paths.
int FuseServer::renameLocked(quint64 fromId, const QByteArray& from, quint64 toId, const QByteArray& to, bool noReplace)
{
    if (m_nodes.find(fromId) == m_nodes.end() || m_nodes.find(toId) == m_nodes.end()) {
        return -ENOENT;
    }
    const auto childNamed = [this](quint64 folder, const QByteArray& name) -> quint64 {
        for (const quint64 child : m_nodes[folder].children) {
            if (m_nodes[child].name == name) {
                return child;
            }
        }
        return 0;
    };
    const quint64 moving = childNamed(fromId, from);
    if (moving == 0) {
        return -ENOENT;
    }
    if (const quint64 target = childNamed(toId, to); target != 0 && target != moving) {
        if (noReplace) {
            return -EEXIST;
        }
        if (m_nodes[target].folder) {
            return -EISDIR;
        }
        unlinkLocked(toId, to);
    }
    std::vector<quint64>& old = m_nodes[fromId].children;
    old.erase(std::find(old.begin(), old.end(), moving));
    m_nodes[toId].children.push_back(moving);
    m_nodes[moving].parent = toId;
    m_nodes[moving].name = to;
    setPathsLocked(moving);
    return 0;
}

// A path matches the stall path itself or anything below it: with "/a", both "/a" and "/a/b" match
// but "/ab" does not. A null childName means the node itself. Otherwise the child's path is built
// from the name, so names that do not exist yet match too.
bool FuseServer::stalledLocked(quint64 nodeId, const QByteArray& childName) const
{
    if (m_stallPath.isEmpty()) {
        return false;
    }
    const auto it = m_nodes.find(nodeId);
    if (it == m_nodes.end()) {
        return false;
    }
    const QByteArray path = childName.isNull() ? it->second.path : it->second.path + '/' + childName;
    return path == m_stallPath || path.startsWith(m_stallPath + '/');
}

// A held request is only remembered by its unique id. No reply is written, so the caller blocks
// until release answers it. m_stalled counts every request held this way.
bool FuseServer::holdLocked(quint64 unique, quint64 nodeId, const QByteArray& childName)
{
    if (!stalledLocked(nodeId, childName)) {
        return false;
    }
    m_held.push_back(unique);
    ++m_stalled;
    return true;
}

// Each answer is a single write of the header followed by the body. len covers both, and error is
// 0 or a negative errno.
void FuseServer::reply(quint64 unique, int error, const void* body, size_t size)
{
    std::vector<char> out(sizeof(fuse_out_header) + size);
    fuse_out_header header{};
    header.len = quint32(out.size());
    header.error = error;
    header.unique = unique;
    std::memcpy(out.data(), &header, sizeof header);
    if (size > 0) {
        std::memcpy(out.data() + sizeof header, body, size);
    }
    if (::write(m_fd, out.data(), out.size()) < 0 && errno != ENOENT) {
        // ENOENT: the kernel no longer waits for it (interrupted); nothing to do.
    }
}

// The 50 ms poll timeout lets the loop notice m_stop even when no request arrives. EINTR, EAGAIN
// and ENOENT are passed over, while any other read error, as after unmount, ends the thread. Reads
// shorter than a header are dropped.
void FuseServer::serve()
{
    std::vector<char> buffer(kBufferSize);
    while (!m_stop) {
        pollfd poller{m_fd, POLLIN, 0};
        if (::poll(&poller, 1, 50) <= 0) {
            continue;
        }
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ENOENT) {
                continue;
            }
            return; // ENODEV: unmounted
        }
        if (size_t(length) >= sizeof(fuse_in_header)) {
            handle(buffer.data(), size_t(length));
        }
    }
}

// The lock is held while the tree is read and released before each reply. Requests that are held
// return with no reply.
void FuseServer::handle(const char* request, size_t length)
{
    fuse_in_header in{};
    std::memcpy(&in, request, sizeof in);
    const char* body = request + sizeof in;
    const size_t bodySize = length - sizeof in;
    std::unique_lock lock(m_mutex);
    switch (in.opcode) {
    case FUSE_INIT: {
        fuse_init_in init{};
        std::memcpy(&init, body, std::min(bodySize, sizeof init));
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        // The minor version offered is the kernel's, capped at 31, and that bounds which request
        // layouts the kernel will send.
        out.minor = std::min<quint32>(init.minor, 31);
        out.max_readahead = init.max_readahead;
        out.max_write = 128 * 1024;
        out.time_gran = 1;
        out.max_pages = 32;
        lock.unlock();
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    // The kernel does not await a reply to these.
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
        return; // no answer
    case FUSE_LOOKUP: {
        // Names are NUL-terminated in the body, and strnlen bounds them by the body size. The
        // stall check comes before the existence check, so a lookup of a missing name under a
        // stall path hangs too.
        const QByteArray name(body, qsizetype(strnlen(body, bodySize)));
        if (holdLocked(in.unique, in.nodeid, name)) {
            return;
        }
        const auto parent = m_nodes.find(in.nodeid);
        quint64 found = 0;
        if (parent != m_nodes.end()) {
            for (const quint64 child : parent->second.children) {
                if (m_nodes[child].name == name) {
                    found = child;
                }
            }
        }
        if (!found) {
            lock.unlock();
            reply(in.unique, -ENOENT);
            return;
        }
        const Node& node = m_nodes[found];
        fuse_entry_out out{};
        out.nodeid = node.id;
        out.generation = 1;
        fillAttr(out.attr, node.id, node.folder, node.size);
        lock.unlock();
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_UNLINK: {
        const QByteArray name(body, qsizetype(strnlen(body, bodySize)));
        if (holdLocked(in.unique, in.nodeid, name)) {
            return;
        }
        const auto folder = m_nodes.find(in.nodeid);
        // An unlink in the removal stall folder is kept with its folder and name and carried out
        // only in release, so the file still exists while the call hangs.
        if (!m_removalStallPath.isEmpty() && folder != m_nodes.end() && folder->second.path == m_removalStallPath) {
            m_heldRemovals.push_back({in.unique, in.nodeid, name});
            ++m_stalled;
            return;
        }
        const int error = unlinkLocked(in.nodeid, name);
        lock.unlock();
        reply(in.unique, error);
        return;
    }
    // RENAME and RENAME2 differ only in their fixed header, which is followed by two
    // NUL-terminated names. second is the offset past the first name's NUL, clamped so that a
    // short body gives an empty target name.
    case FUSE_RENAME:
    case FUSE_RENAME2: {
        quint64 toId = 0;
        quint32 flags = 0;
        size_t header = 0;
        if (in.opcode == FUSE_RENAME) {
            fuse_rename_in rename{};
            std::memcpy(&rename, body, std::min(bodySize, sizeof rename));
            toId = rename.newdir;
            header = sizeof rename;
        } else {
            fuse_rename2_in rename{};
            std::memcpy(&rename, body, std::min(bodySize, sizeof rename));
            toId = rename.newdir;
            flags = rename.flags;
            header = sizeof rename;
        }
        const char* names = body + header;
        const size_t namesSize = bodySize > header ? bodySize - header : 0;
        const QByteArray from(names, qsizetype(strnlen(names, namesSize)));
        const size_t second = std::min(namesSize, size_t(from.size()) + 1);
        const QByteArray to(names + second, qsizetype(strnlen(names + second, namesSize - second)));
        // A request is held if either its source or its destination lies under the stall path.
        if (holdLocked(in.unique, in.nodeid, from) || holdLocked(in.unique, toId, to)) {
            return;
        }
        int error = -EINVAL;
        // Any flag other than RENAME_NOREPLACE, such as an exchange, is refused with EINVAL.
        if ((flags & ~quint32(RENAME_NOREPLACE)) == 0) {
            error = renameLocked(in.nodeid, from, toId, to, (flags & RENAME_NOREPLACE) != 0);
        }
        lock.unlock();
        reply(in.unique, error);
        return;
    }
    default:
        break;
    }
    // Everything else is about the node itself.
    if (holdLocked(in.unique, in.nodeid, QByteArray())) {
        return;
    }
    const auto it = m_nodes.find(in.nodeid);
    if (it == m_nodes.end()) {
        lock.unlock();
        reply(in.unique, -ENOENT);
        return;
    }
    const Node node = it->second;
    // Only a READ of exactly this file is held. Opening it and reading its attributes still
    // succeed, so the caller blocks inside the read itself.
    if (in.opcode == FUSE_READ && !m_readStallPath.isEmpty() && node.path == m_readStallPath) {
        m_held.push_back(in.unique);
        ++m_stalled;
        return;
    }
    switch (in.opcode) {
    case FUSE_GETATTR: {
        fuse_attr_out out{};
        fillAttr(out.attr, node.id, node.folder, node.size);
        lock.unlock();
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    // The node id serves as the file handle; no state is kept per open.
    case FUSE_OPENDIR:
    case FUSE_OPEN: {
        fuse_open_out out{};
        out.fh = node.id;
        lock.unlock();
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    // The read offset indexes the children list, and each entry's off is the next index, so a
    // listing resumes where the buffer filled. An entry that does not fit whole waits for the next
    // call. A 5-byte name, for example, takes FUSE_DIRENT_ALIGN(24 + 5) = 32 bytes. No "." or ".."
    // entries are listed.
    case FUSE_READDIR: {
        fuse_read_in read{};
        std::memcpy(&read, body, std::min(bodySize, sizeof read));
        std::vector<char> out;
        for (size_t i = size_t(read.offset); i < node.children.size(); ++i) {
            const Node& child = m_nodes[node.children[i]];
            const size_t record = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + size_t(child.name.size()));
            if (out.size() + record > read.size) {
                break;
            }
            std::vector<char> entry(record, 0);
            fuse_dirent dirent{};
            dirent.ino = child.id;
            dirent.off = i + 1;
            dirent.namelen = quint32(child.name.size());
            dirent.type = child.folder ? DT_DIR : DT_REG;
            std::memcpy(entry.data(), &dirent, FUSE_NAME_OFFSET);
            std::memcpy(entry.data() + FUSE_NAME_OFFSET, child.name.constData(), size_t(child.name.size()));
            out.insert(out.end(), entry.begin(), entry.end());
        }
        lock.unlock();
        reply(in.unique, 0, out.data(), out.size());
        return;
    }
    // Offsets are clamped to the file size, so reads past the end return nothing. With size 1000,
    // offset 900 and length 4096, the reply holds bytes 900 to 999.
    case FUSE_READ: {
        fuse_read_in read{};
        std::memcpy(&read, body, std::min(bodySize, sizeof read));
        const quint64 size = node.folder ? 0 : quint64(node.size);
        const quint64 from = std::min<quint64>(read.offset, size);
        const quint64 to = std::min<quint64>(from + read.size, size);
        std::vector<char> out(size_t(to - from));
        for (quint64 position = from; position < to; ++position) {
            out[size_t(position - from)] =
                node.content.isNull() ? contentByte(position) : node.content[qsizetype(position)];
        }
        lock.unlock();
        reply(in.unique, 0, out.data(), out.size());
        return;
    }
    // These are fixed figures: half of the blocks and 500 of 1000 inodes free, with 4096-byte
    // blocks and 255-byte names.
    case FUSE_STATFS: {
        fuse_statfs_out out{};
        out.st.blocks = 1 << 20;
        out.st.bfree = out.st.bavail = 1 << 19;
        out.st.files = 1000;
        out.st.ffree = 500;
        out.st.bsize = out.st.frsize = 4096;
        out.st.namelen = 255;
        lock.unlock();
        reply(in.unique, 0, &out, sizeof out);
        return;
    }
    // These succeed without any effect on the tree.
    case FUSE_RELEASEDIR:
    case FUSE_RELEASE:
    case FUSE_FLUSH:
    case FUSE_ACCESS:
    case FUSE_FSYNCDIR:
        lock.unlock();
        reply(in.unique, 0);
        return;
    // Any other operation on an existing node, such as a write or a create, gets ENOSYS.
    default:
        lock.unlock();
        reply(in.unique, -ENOSYS);
        return;
    }
}

} // namespace testsupport
