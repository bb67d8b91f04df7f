// The checksum of a file's content: equal to zlib's CRC-32 of the bytes for
// every size around the block boundaries, the reads it takes, a stop in the
// middle and files that cannot be read.

#include "engine/FileCrc.h"

#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

quint32 zlibCrc(const QByteArray& data)
{
    return static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(static_cast<quint32>(size) + 7);
    for (char& c : data) {
        c = static_cast<char>(generator.bounded(256));
    }
    return data;
}

} // namespace

TEST(FileCrc, EqualsTheCrcOfTheBytesAroundEveryBoundary)
{
    testsupport::TestEnv env;
    std::vector<char> buffer;
    const qsizetype block = kFileCrcBlockSize;
    struct Case
    {
        qsizetype size;
        int reads; // calls of the block event
    };
    const Case cases[] = {
        {0, 1},         {1, 1},     {32767, 1},     {32768, 1},     {32769, 1},
        {block - 1, 1}, {block, 2}, {block + 1, 2}, {2 * block, 3}, {3 * block + 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data = randomBytes(c.size);
        env.writeFile("C:\\Data\\file.bin", data);
        int reads = 0;
        qint64 total = 0;
        const FileCrcResult result =
            FileCrc32("C:\\Data\\file.bin", buffer, [&](qint64 n, qint64 position, qint64 size) {
                ++reads;
                total += n;
                EXPECT_EQ(position, total);
                EXPECT_EQ(size, c.size);
                return true;
            });
        EXPECT_TRUE(result.Read);
        EXPECT_FALSE(result.Stopped);
        EXPECT_EQ(result.Crc, zlibCrc(data));
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(total, c.size);
    }
    // A file that ends exactly at a block's end takes one more read, which
    // returns nothing, and keeps the checksum of a single read.
    EXPECT_EQ(buffer.size(), static_cast<size_t>(kFileCrcBlockSize));
}

TEST(FileCrc, AStopKeepsTheChecksumOfWhatWasRead)
{
    testsupport::TestEnv env;
    const QByteArray data = randomBytes(3 * kFileCrcBlockSize);
    env.writeFile("C:\\big.bin", data);
    std::vector<char> buffer;
    int reads = 0;
    const FileCrcResult result = FileCrc32("C:\\big.bin", buffer, [&](qint64, qint64, qint64) { return ++reads < 2; });
    EXPECT_TRUE(result.Stopped);
    EXPECT_TRUE(result.Read);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(result.Crc, zlibCrc(data.left(2 * kFileCrcBlockSize)));
}

TEST(FileCrc, AFileThatCannotBeReadHasNoChecksum)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\locked.bin", "secret");
    QFile::setPermissions(env.hostPath("C:\\locked.bin"), QFileDevice::WriteOwner);
    env.makeFolder("C:\\Folder");
    // Permissions bind everyone but the superuser.
    const bool lockedReadable = QFile(env.hostPath("C:\\locked.bin")).open(QIODevice::ReadOnly);
    std::vector<char> buffer;
    for (const char* path : {"C:\\missing.bin", "C:\\locked.bin", "C:\\Folder", "Q:\\nodrive.bin"}) {
        SCOPED_TRACE(path);
        if (lockedReadable && QLatin1String(path) == QLatin1String("C:\\locked.bin")) {
            continue;
        }
        int events = 0;
        const FileCrcResult result = FileCrc32(QString::fromLatin1(path), buffer, [&](qint64, qint64, qint64) {
            ++events;
            return true;
        });
        EXPECT_FALSE(result.Read);
        EXPECT_EQ(result.Crc, 0u);
        EXPECT_EQ(events, 0);
    }
}
