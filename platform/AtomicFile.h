#pragma once

// The one way every file the program saves is written (settings files,
// host.ini, the registry store, the URL-cache store, the autostart entry,
// reports): the bytes go to a temporary file beside the target; commit()
// checks that every byte reached the disk (flush, fsync), renames the
// temporary file over the target and syncs the folder. Whenever any step
// fails the target keeps every byte it held and nothing is left beside it.
//
// A target that is a symbolic link is written through the link. An existing
// target keeps its permissions; a new one gets 0666 less the umask.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace platform {

class AtomicFile : public QIODevice
{
public:
    explicit AtomicFile(const QString& hostPath);
    // Drops what was written unless commit() succeeded.
    ~AtomicFile() override;

    // Creates the temporary file. False when the target cannot be replaced
    // (a folder of that name, a missing or read-only folder, a read-only file).
    bool create();
    // Puts the written bytes in place. False when any write, the flush, the
    // sync or the rename failed; the target then stays as it was.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeBuffer();

    QString m_target;
    QByteArray m_tempPath;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_failed = false;
};

// Writes bytes as the whole content of hostPath through AtomicFile.
bool writeWholeFile(const QString& hostPath, const QByteArray& bytes);

// Test seam: from now on the saves of AtomicFile may write `bytes` more bytes
// in all, after which every write fails as on a full disk. A negative count
// lifts the limit.
void failFileWritesAfter(qint64 bytes);

} // namespace platform
