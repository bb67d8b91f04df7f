/*
 * Compares and writes large byte arrays a block at a time. fileHolds reads the file in 1 MiB
 * chunks and compares each chunk with the matching slice. The write helpers feed an AtomicFile 64
 * KiB at a time and commit only after every block was written.
 */
#include "platform/FileContents.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr qsizetype kBlock = 64 * 1024;

} // namespace

bool fileHolds(const QString& hostPath, const QByteArray& bytes)
{
    QFile file(hostPath);
    // A size mismatch is caught before any byte is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size()) {
        return false;
    }
    QByteArray block(16 * kBlock, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
        const qint64 read = file.read(block.data(), block.size());
        // The at + read bound catches a file that grew after the size check.
        if (read <= 0 || at + read > bytes.size() ||
            std::memcmp(block.constData(), bytes.constData() + at, size_t(read)) != 0) {
            return false;
        }
        at += read;
    }
    // The file must end exactly where the bytes do.
    return file.read(block.data(), 1) == 0;
}

bool writeInBlocks(AtomicFile& file, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += kBlock) {
        // Example: 150 KiB goes out as 64, 64 and 22 KiB.
        const qsizetype size = std::min(kBlock, bytes.size() - at);
        if (file.write(bytes.data() + at, size) != size) {
            return false;
        }
    }
    return true;
}

bool writeWholeFileInBlocks(const QString& hostPath, QByteArrayView bytes)
{
    AtomicFile file(hostPath);
    // Evaluation stops at the first failure, so commit() is skipped when a write failed.
    return file.create() && writeInBlocks(file, bytes) && file.commit();
}

} // namespace platform
