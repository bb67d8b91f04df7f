/*
 * Tests the length-prefixed string blocks: texts are written with BlockWriteString into a sandbox
 * file, the raw bytes are compared with a length field built here, and BlockReadString reads them
 * back in the same order. Reading past the end, reading a short block and writing to a file opened
 * for reading each raise EInOutError.
 */
#include "core/Tools.h"

#include "platform/UntypedFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(BlockString, RoundTripWithLengthPrefix)
{
    testsupport::TestEnv env;
    const QString path = "C:\\Program\\mossbrini.tmp";
    // The empty text becomes a block of only the two length bytes. The Czech text has letters of
    // two UTF-8 bytes, so its length field counts bytes, not characters.
    const QStringList texts = {"", "http://example.invalid/a?b=c;d", QStringLiteral("Příliš žluťoučký kůň")};
    {
        platform::UntypedFile file;
        ASSERT_TRUE(file.open(path, platform::UntypedFile::Mode::Create));
        for (const QString& text : texts) {
            BlockWriteString(file, text);
        }
    }
    // 16-bit little-endian length, then the UTF-8 bytes, no terminator.
    QByteArray expected;
    for (const QString& text : texts) {
        const QByteArray utf8 = text.toUtf8();
        // For a text of 300 bytes the low byte is 44 (0x2C) and the high byte is 1, since 300 =
        // 256 + 44.
        expected += static_cast<char>(utf8.size() & 0xFF);
        expected += static_cast<char>(utf8.size() >> 8);
        expected += utf8;
    }
    EXPECT_EQ(env.readFile(path), expected);

    platform::UntypedFile file;
    ASSERT_TRUE(file.open(path, platform::UntypedFile::Mode::Read));
    for (const QString& text : texts) {
        EXPECT_EQ(BlockReadString(file), text);
    }
    // Past the end: the runtime's input/output error.
    EXPECT_THROW(BlockReadString(file), EInOutError);
}

TEST(BlockString, TooLongTextIsCutAtAWholeCharacter)
{
    testsupport::TestEnv env;
    const QString path = "C:\\Program\\long.tmp";
    // 32768 two-byte letters: 65536 bytes, one more than the length field holds.
    const QString text(32768, QChar(0x017E));
    {
        platform::UntypedFile file;
        ASSERT_TRUE(file.open(path, platform::UntypedFile::Mode::Create));
        BlockWriteString(file, text);
        BlockWriteString(file, "next");
    }
    platform::UntypedFile file;
    ASSERT_TRUE(file.open(path, platform::UntypedFile::Mode::Read));
    // 32767 letters of two bytes each make 65534 bytes. That is the most whole letters that fit
    // under the field's limit of 65535, so the cut never splits a letter.
    EXPECT_EQ(BlockReadString(file), text.left(32767));
    EXPECT_EQ(BlockReadString(file), "next"); // the length field matched what was written
}

TEST(BlockString, FailuresRaise)
{
    testsupport::TestEnv env;
    const QString path = "C:\\Program\\short.tmp";
    env.writeFile(path, QByteArray("\x10\x00"
                                   "abc",
                                   5)); // promises 16 bytes, holds 3
    platform::UntypedFile file;
    ASSERT_TRUE(file.open(path, platform::UntypedFile::Mode::Read));
    EXPECT_THROW(BlockReadString(file), EInOutError);
    EXPECT_THROW(BlockWriteString(file, "x"), EInOutError); // opened for reading only
}
