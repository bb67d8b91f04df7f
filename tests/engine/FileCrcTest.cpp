// The checksum of a file's content: equal to zlib's CRC-32 of the bytes for
// every size around the block boundaries and however the file is split into
// parts, the digest beside it, the quick key of a block, a stop in the
// middle and a file that is not open.

#include "engine/FileCrc.h"

#include "platform/FileContent.h"
#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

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

constexpr quint64 kSeed = 42;

// A file of the sandbox opened as the duplicate search opens it: by its
// folder's handle.
struct OpenedFile
{
    explicit OpenedFile(const QString& windowsPath) : folder(resolver.open(platform::extractFilePath(windowsPath)))
    {
        file.open(folder, platform::extractFileName(windowsPath));
    }
    platform::FolderResolver resolver;
    platform::OpenFolder folder;
    platform::ContentFile file;
};

} // namespace

TEST(FileCrc, EqualsTheCrcOfTheBytesAroundEveryBoundaryAndInParts)
{
    testsupport::TestEnv env;
    const qsizetype block = kFileCrcBlockSize;
    struct Case
    {
        qsizetype size;
        int reads; // reads of the whole file, one more when it ends at a block's end
    };
    const Case cases[] = {
        {0, 1},         {1, 1},     {32767, 1},     {32768, 1},     {32769, 1},
        {block - 1, 1}, {block, 2}, {block + 1, 2}, {2 * block, 3}, {3 * block + 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data = randomBytes(c.size);
        env.writeFile("C:\\Data\\file.bin", data);
        OpenedFile opened("C:\\Data\\file.bin");
        ASSERT_TRUE(opened.file.isOpen());
        int reads = 0;
        qint64 total = 0;
        const FileDigest whole = ReadFileDigest(opened.file, 0, -1, 0xFFFFFFFFu, kSeed, [&](qint64 n) {
            ++reads;
            total += n;
            return true;
        });
        EXPECT_TRUE(whole.Read);
        EXPECT_FALSE(whole.Stopped);
        EXPECT_EQ(~whole.Crc, zlibCrc(data));
        EXPECT_EQ(whole.Hash, DigestOfBytes(data.constData(), data.size(), kSeed));
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(total, c.size);
        EXPECT_EQ(whole.Bytes, c.size);

        // A first stretch and then the rest, the register carried over.
        const qint64 split = c.size / 3;
        const FileDigest first = ReadFileDigest(opened.file, 0, split, 0xFFFFFFFFu, kSeed, nullptr);
        const FileDigest rest = ReadFileDigest(opened.file, split, -1, first.Crc, kSeed, nullptr);
        ASSERT_TRUE(first.Read && rest.Read);
        EXPECT_EQ(first.Bytes + rest.Bytes, c.size);
        EXPECT_EQ(~rest.Crc, zlibCrc(data));
        EXPECT_EQ(first.Hash, DigestOfBytes(data.constData(), split, kSeed));
        EXPECT_EQ(rest.Hash, DigestOfBytes(data.constData() + split, c.size - split, kSeed));

        // The quick key of a block, which must lie within the file.
        const qint64 blockLength = std::min<qint64>(c.size, 4096);
        const BlockDigest block = ReadBlockDigest(opened.file, c.size - blockLength, blockLength, kSeed);
        EXPECT_TRUE(block.Read);
        EXPECT_EQ(block.Bytes, blockLength);
        EXPECT_EQ(block.Key, ReadBlockDigest(opened.file, c.size - blockLength, blockLength, kSeed).Key);
        EXPECT_FALSE(ReadBlockDigest(opened.file, c.size - blockLength, blockLength + 1, kSeed).Read);
    }
}

TEST(FileCrc, AStretchLongerThanTheFileIsNotRead)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\short.bin", randomBytes(100));
    OpenedFile opened("C:\\short.bin");
    EXPECT_TRUE(ReadFileDigest(opened.file, 0, 100, 0xFFFFFFFFu, kSeed, nullptr).Read);
    EXPECT_FALSE(ReadFileDigest(opened.file, 0, 101, 0xFFFFFFFFu, kSeed, nullptr).Read);
}

TEST(FileCrc, AStopKeepsTheChecksumOfWhatWasRead)
{
    testsupport::TestEnv env;
    const QByteArray data = randomBytes(3 * kFileCrcBlockSize);
    env.writeFile("C:\\big.bin", data);
    OpenedFile opened("C:\\big.bin");
    int reads = 0;
    const FileDigest result =
        ReadFileDigest(opened.file, 0, -1, 0xFFFFFFFFu, kSeed, [&](qint64) { return ++reads < 2; });
    EXPECT_TRUE(result.Stopped);
    EXPECT_TRUE(result.Read);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(~result.Crc, zlibCrc(data.left(2 * kFileCrcBlockSize)));
}

TEST(FileCrc, AFileThatIsNotOpenHasNoChecksum)
{
    testsupport::TestEnv env;
    platform::ContentFile closed;
    int events = 0;
    const FileDigest result = ReadFileDigest(closed, 0, -1, 0xFFFFFFFFu, kSeed, [&](qint64) {
        ++events;
        return true;
    });
    EXPECT_FALSE(result.Read);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(ReadBlockDigest(closed, 0, 10, kSeed).Read);
}
