/*
 * Checks UpdateCrc32, which advances a CRC-32 register over one block of at most 65535 bytes,
 * against the standard check value, a bit-at-a-time reference and zlib's crc32. Callers preset the
 * register to 0xFFFFFFFF, call once per block and invert the result at the end. Because the
 * routine itself neither presets nor inverts, any split of the data into blocks gives the same
 * final value.
 */
#include "engine/uCrc32.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <zlib.h>

namespace {

// The register update as the byte table defines it, one bit at a time.
quint32 referenceUpdate(quint32 crc, const QByteArray& data)
{
    for (const char c : data) {
        // Each byte is XORed into the low bits. Each of the eight shifts to the right then XORs in
        // 0xEDB88320 when the bit shifted out was 1, the reflected form that zlib also computes.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}

// The callers' protocol: preset, one call per block, final inversion.
quint32 crcInBlocks(const QByteArray& data, const std::vector<int>& blockSizes)
{
    quint32 crc = 0xFFFFFFFFu;
    qsizetype at = 0;
    for (const int size : blockSizes) {
        // Block sizes are narrowed to quint16 because the count parameter holds at most 65535.
        // Blocks of size 0 are allowed and must change nothing.
        crc = UpdateCrc32(crc, data.constData() + at, static_cast<quint16>(size));
        at += size;
    }
    return ~crc;
}

} // namespace

TEST(Crc32, CheckValueOfTheStandardTestString)
{
    EXPECT_EQ(crcInBlocks("123456789", {9}), 0xCBF43926u);
}

TEST(Crc32, AnySplitIntoBlocksGivesTheSameValue)
{
    const QByteArray data("123456789");
    // These loops cover every split into three blocks, empty blocks at the start, middle or end
    // included: 10 + 9 + … + 1 = 55 splits, from 0+0+9 to 9+0+0.
    for (int first = 0; first <= 9; ++first) {
        for (int second = 0; first + second <= 9; ++second) {
            SCOPED_TRACE(testing::Message() << first << "+" << second << "+" << 9 - first - second);
            EXPECT_EQ(crcInBlocks(data, {first, second, 9 - first - second}), 0xCBF43926u);
        }
    }
}

TEST(Crc32, FullBlockMatchesSmallerBlocksAndTheBitwiseDefinition)
{
    QByteArray data(65535, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator random(1424);
    for (char& c : data) {
        c = static_cast<char>(random.bounded(256));
    }
    const quint32 whole = crcInBlocks(data, {65535});
    EXPECT_EQ(whole, ~referenceUpdate(0xFFFFFFFFu, data));
    EXPECT_EQ(crcInBlocks(data, {32768, 32767}), whole);
    EXPECT_EQ(crcInBlocks(data, {1, 65533, 1}), whole);
    // No preset, no inversion inside: an arbitrary register advances as the table does.
    EXPECT_EQ(UpdateCrc32(0x12345678u, data.constData(), 1000), referenceUpdate(0x12345678u, data.left(1000)));
}

TEST(Crc32, CountZeroReturnsTheRegisterUnchanged)
{
    for (const quint32 crc : {0u, 0xFFFFFFFFu, 0xCBF43926u, 0x80000000u}) {
        EXPECT_EQ(UpdateCrc32(crc, "abc", 0), crc);
        // With a count of zero, even a null pointer is allowed, and the register comes back
        // unchanged.
        EXPECT_EQ(UpdateCrc32(crc, nullptr, 0), crc);
    }
}

TEST(Crc32, EqualsZlibsCrc32AtEveryLengthAndAlignment)
{
    QByteArray data(70000, Qt::Uninitialized);
    QRandomGenerator random(2106);
    for (char& c : data) {
        c = static_cast<char>(random.bounded(256));
    }
    // The offsets put the start off word alignment, and the sizes sit on either side of powers of
    // two up to the 65535 limit.
    for (const int offset : {0, 1, 3, 7, 13}) {
        for (const int size : {1, 2, 15, 16, 17, 63, 64, 65, 255, 256, 4095, 4096, 4097, 32768, 65535}) {
            SCOPED_TRACE(testing::Message() << offset << "+" << size);
            const auto* bytes = reinterpret_cast<const Bytef*>(data.constData() + offset);
            const quint32 zlib = static_cast<quint32>(crc32(0, bytes, static_cast<uInt>(size)));
            EXPECT_EQ(~UpdateCrc32(0xFFFFFFFFu, bytes, static_cast<quint16>(size)), zlib);
            // A register that is not the preset advances as zlib's does.
            const quint32 zlibOn = static_cast<quint32>(crc32(zlib, bytes, static_cast<uInt>(size)));
            // zlib's crc32 takes and returns the finished, inverted value. Continuing from zlib
            // therefore matches passing ~zlib as the register and inverting the result again.
            EXPECT_EQ(~UpdateCrc32(~zlib, bytes, static_cast<quint16>(size)), zlibOn);
        }
    }
}
