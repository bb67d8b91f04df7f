#pragma once

// A small file system of the tests' own, served through /dev/fuse without
// libfuse: a drive whose server stops answering where a test says, as a
// network drive or a dying disk does. Root only (mount(2) needs it); check
// canMount() and skip visibly otherwise.
//
// The tree holds folders and files added by path, "/" separated from the
// root, and files can be renamed and unlinked; a file's content is
// contentByte(position) for each position below its size. A stalled path gets no
// answer to anything asked about it (its lookup in its parent and every call
// on it) until release(): the thread that asked stays in the kernel, as it
// would on a real drive. A file's reads alone can be stalled too.
// Everything else keeps being answered.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class FuseServer
{
public:
    // Mounts an empty root on the existing empty host folder.
    explicit FuseServer(const QString& mountPoint);
    // Answers what is stalled, ends the connection and unmounts.
    ~FuseServer();
    FuseServer(const FuseServer&) = delete;
    FuseServer& operator=(const FuseServer&) = delete;

    // Root and a /dev/fuse: false means the test must skip.
    static bool canMount();
    bool isMounted() const { return m_mounted; }

    // Adds a folder or a file (its folders are added as needed).
    void addFolder(const QByteArray& path);
    void addFile(const QByteArray& path, qint64 size);
    // A file of the given content instead.
    void addFile(const QByteArray& path, const QByteArray& content);
    // True while the tree holds path (a file goes when it is unlinked).
    bool has(const QByteArray& path) const;

    // From now on nothing about path is answered.
    void stallAt(const QByteArray& path);
    // From now on no read of the content of the file at path is answered;
    // its lookup, attributes and opening still are, as on a drive that
    // stops in the middle of a read.
    void stallReadsOf(const QByteArray& path);
    // From now on the removal (unlink) of a file of the folder at path is
    // held unanswered, as on a drive that stops in the middle of a
    // deletion; release() then carries it out, late.
    void stallRemovalsIn(const QByteArray& folder);
    // Answers the requests held so far (as if path did not exist; a held
    // removal is carried out) and stalls nothing any more.
    void release();
    // The number of requests held unanswered so far.
    int stalledRequests() const { return m_stalled.load(); }
    // The removals held unanswered now.
    int heldRemovals() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_heldRemovals.size());
    }

    // The byte at a position of every file.
    static char contentByte(quint64 position) { return char('a' + position % 26); }

private:
    struct Node
    {
        quint64 id = 0;
        quint64 parent = 0;
        QByteArray name;
        QByteArray path;
        bool folder = false;
        qint64 size = 0;
        QByteArray content; // null: contentByte() at each position
        std::vector<quint64> children;
    };
    quint64 nodeFor(const QByteArray& path, bool folder, qint64 size); // caller holds m_mutex
    void serve();
    void handle(const char* request, size_t length);
    void reply(quint64 unique, int error, const void* body = nullptr, size_t size = 0);
    bool stalledLocked(quint64 nodeId, const QByteArray& childName) const;
    // Caller holds m_mutex: true when the request is about a stalled path
    // and is now held unanswered.
    bool holdLocked(quint64 unique, quint64 nodeId, const QByteArray& childName);
    // Caller holds m_mutex: unlinks the file name of the folder node; 0 or -errno.
    int unlinkLocked(quint64 folderId, const QByteArray& name);
    // Caller holds m_mutex: the request's answer (0 or -errno).
    int renameLocked(quint64 fromId, const QByteArray& from, quint64 toId, const QByteArray& to, bool noReplace);
    void setPathsLocked(quint64 nodeId);

    int m_fd = -1;
    QString m_mountPoint;
    bool m_mounted = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_stalled{0};
    mutable std::mutex m_mutex;
    std::map<quint64, Node> m_nodes;
    QByteArray m_stallPath;
    QByteArray m_readStallPath;
    QByteArray m_removalStallPath;
    struct HeldRemoval
    {
        quint64 unique = 0;
        quint64 folder = 0;
        QByteArray name;
    };
    std::vector<HeldRemoval> m_heldRemovals;
    std::vector<quint64> m_held; // unique ids of the requests not answered
    std::thread m_thread;
};

} // namespace testsupport
