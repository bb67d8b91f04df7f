#pragma once

// The one way every file the program saves is written (settings files,
// host.ini, the registry store, the URL-cache store, the autostart entry,
// reports): the bytes go to a temporary file beside the target; commit()
// checks that every byte reached the disk (flush, fsync), renames the
// temporary file over the target and syncs the folder. Whenever any step
// fails the target keeps every byte it held and nothing is left beside it.
//
// The target's folder is found from the root one name at a time through
// handles, and every later step acts relative to the handle of that folder:
// the temporary file gets a name nobody can predict and is created
// exclusively without following a link (O_EXCL | O_NOFOLLOW), and the rename
// replaces the name in that very folder, so a link planted in the meantime
// is replaced, never followed. A link met on the way to the folder is
// followed only under the rule of Links::KeepOwn, whichever the choice; one
// that may not be followed refuses the save (refusedLink()), whoever made it.
// What a target that is itself a symbolic link may be is the Links choice.
//
// An existing target of the user's keeps its permissions (not set-id bits);
// a new one, or one another user owned, gets 0666 less the umask. The
// program's own temporary files that an earlier run left beside the target
// (".<name>.XXXXXX", the user's, older than a minute) are removed when it is
// saved.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace platform {

class AtomicFile : public QIODevice
{
public:
    enum class Links {
        // The program's own files: a link the user (or root) owns, in a
        // folder nobody else may write, is kept and the file it leads to is
        // replaced (up to 40 links deep, each held to the same rule); any
        // other link refuses.
        KeepOwn,
        // A file the user named in a save dialog, where the question "replace?"
        // was about a plain file: any link refuses.
        Refuse,
    };

    explicit AtomicFile(const QString& hostPath, Links links = Links::KeepOwn);
    // Drops what was written unless commit() succeeded.
    ~AtomicFile() override;

    // Creates the temporary file. False when the target cannot be replaced
    // (a folder of that name, a missing or read-only folder, a read-only
    // file, a link it may not follow).
    bool create();
    // Puts the written bytes in place. False when any write, the flush, the
    // sync or the rename failed; the target then stays as it was.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();
    // The last create() failed because the target is a link it may not follow.
    bool refusedLink() const { return m_refusedLink; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeBuffer();

    QString m_target;
    Links m_links;
    int m_folder = -1;   // the folder the target is replaced in
    QByteArray m_name;   // the target's name in it
    QByteArray m_temp;   // the temporary file's name in it
    unsigned m_mode = 0; // the permissions the file gets
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_failed = false;
    bool m_refusedLink = false;
};

// Writes bytes as the whole content of hostPath through AtomicFile.
bool writeWholeFile(const QString& hostPath, const QByteArray& bytes,
                    AtomicFile::Links links = AtomicFile::Links::KeepOwn);

// A write past the file-size limit fails (EFBIG) and reaches the caller as a
// failed save instead of ending the program with SIGXFSZ. The program's main
// calls it first.
void ignoreFileSizeLimitSignal();

// Test seam: from now on the saves of AtomicFile may write `bytes` more bytes
// in all, after which every write fails as on a full disk. A negative count
// lifts the limit.
void failFileWritesAfter(qint64 bytes);

} // namespace platform
