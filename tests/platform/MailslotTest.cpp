/*
 * Checks the network side of the mailslot calls: createMailslotFile resolves a computer and
 * mailslot path, writeMailslotFile sends the message as one datagram, closeMailslotHandle retires
 * the handle. A MailslotReceiver built on the test's TestEnv catches each datagram and parses it.
 * A LoopbackResolver answers for the computer names it is given and records which names it was
 * asked. Tests compare raw bytes, parsed header fields and lastError codes.
 */
#include "platform/Mailslot.h"

#include "platform/WinTypes.h"
#include "tests/support/MailslotReceiver.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class MailslotTest : public ::testing::Test
{
protected:
    // Opens, writes and closes as the message routine does; true when written.
    static bool send(const QString& path, const QByteArray& message)
    {
        // The handle is closed even when the open failed; closing InvalidMailslotHandle just
        // returns false.
        const MailslotHandle handle = createMailslotFile(path);
        quint32 written = 0;
        // Short-circuit: no write is tried after a failed open.
        const bool ok = handle != InvalidMailslotHandle && writeMailslotFile(handle, message, written);
        if (ok) {
            // A datagram carries the whole message, so a successful write must report every byte.
            EXPECT_EQ(written, static_cast<quint32>(message.size()));
        }
        closeMailslotHandle(handle);
        return ok;
    }

    testsupport::TestEnv env;
    testsupport::MailslotReceiver receiver{env};
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

TEST_F(MailslotTest, OneDatagramCarriesTheMailslotWriteByteForByte)
{
    testsupport::LoopbackResolver resolver;
    // The message carries its own trailing NUL, 5 bytes in all.
    ASSERT_TRUE(send("\\\\127.0.0.1\\mailslot\\messngr", QByteArray("Ahoj\0", 5)));
    const std::optional<testsupport::MailslotDatagram> d = receiver.next();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->error, "");

    // The header's id and source port are the sender's own; the source port
    // is the one the datagram really came from.
    EXPECT_EQ(d->sourcePort, d->senderPort);
    const quint16 id = d->datagramId;
    QByteArray expected = bytes({0x10, 0x02, id >> 8, id & 0xFF, 127, 0, 0, 1, d->senderPort >> 8, d->senderPort & 0xFF,
                                 0x00, 160, 0x00, 0x00});
    // "TESTPC" and "127.0.0.1" as NetBIOS names with the workstation suffix 0.
    expected += QByteArray("\x20"
                           "FEEFFDFEFAED"
                           "CACACACACACACACACA"
                           "AA",
                           33) +
                QByteArray(1, '\0');
    expected += QByteArray("\x20"
                           "DBDCDHCODACODACODB"
                           "CACACACACACA"
                           "AA",
                           33) +
                QByteArray(1, '\0');
    // SMB header: "\xFFSMB", SMB_COM_TRANSACTION, everything else 0.
    expected += bytes({0xFF, 'S', 'M', 'B', 0x25}) + QByteArray(27, '\0');
    expected += bytes({17,                       // word count
                       0,  0, 5,  0,             // total parameter and data count
                       0,  0, 0,  0, 0, 0,       // max parameter, data and setup count, reserved
                       0,  0, 0,  0, 0, 0,       // flags, time-out
                       0,  0, 0,  0, 0, 0,       // reserved, parameter count and offset
                       5,  0, 87, 0,             // data count, data offset 32 + 1 + 34 + 2 + 18
                       3,  0, 1,  0, 1, 0, 2, 0, // setup: write, priority 1, class 2
                       23, 0});                  // byte count
    // 23 bytes: the 17-character mailslot name plus its NUL makes 18, the message 5, matching the
    // byte count above; the lower-case mailslot prefix of the path has been upper-cased.
    expected += QByteArray("\\MAILSLOT\\messngr\0Ahoj\0", 23);
    // Compared as spaced hex so a mismatch shows which byte differs.
    EXPECT_EQ(d->raw.toHex(' '), expected.toHex(' '));

    // The next datagram has another id.
    ASSERT_TRUE(send("\\\\127.0.0.1\\mailslot\\messngr", "x"));
    const std::optional<testsupport::MailslotDatagram> second = receiver.next();
    ASSERT_TRUE(second);
    // Ids must differ between datagrams, even to the same mailslot.
    EXPECT_NE(second->datagramId, id);
}

TEST_F(MailslotTest, NamesAreUpperCaseCodePageBytesCutTo15)
{
    testsupport::LoopbackResolver resolver({"pc-with-a-long-name"});
    // The source name comes from the host setting ComputerName.
    env.setHostValue("Host", "ComputerName", "Počítač");
    ASSERT_TRUE(send("\\\\pc-with-a-long-name\\MailSlot\\kanál", "zpráva"));
    const std::optional<testsupport::MailslotDatagram> d = receiver.next();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->error, "");
    // Upper-cased and turned into single-byte code-page bytes: seven characters padded with blanks
    // to 15.
    EXPECT_EQ(d->sourceName, QByteArray("PO\xC8\xCD"
                                        "TA\xC8        "));
    // 19 characters, upper-cased and cut to 15.
    EXPECT_EQ(d->destinationName, QByteArray("PC-WITH-A-LONG-"));
    EXPECT_EQ(d->destinationSuffix, 0);
    // The prefix is upper-cased but the slot's own name keeps its case; its non-ASCII letter
    // becomes one code-page byte.
    EXPECT_EQ(d->mailslotName, QByteArray("\\MAILSLOT\\kan\xE1l"));
    EXPECT_EQ(d->message, QByteArray("zpráva")) << "the caller's bytes go out as they are";
}

TEST_F(MailslotTest, ThisComputerAndTheHostResolverNeedNoLookupOfOthers)
{
    // "." is this computer; "localhost" comes from the host's own table.
    ASSERT_TRUE(send("\\\\.\\mailslot\\x", "a"));
    ASSERT_TRUE(send("\\\\localhost\\mailslot\\x", "b"));
    const QList<testsupport::MailslotDatagram> all = receiver.drain();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].destinationName.trimmed(), "TESTPC");
    EXPECT_EQ(all[0].message, "a");
    EXPECT_EQ(all[1].destinationName.trimmed(), "LOCALHOST");
    EXPECT_EQ(all[1].sourceIp, 0x7F000001u);
}

TEST_F(MailslotTest, OpensThatCannotReachAMailslotFail)
{
    testsupport::LoopbackResolver resolver({"PC1"});
    struct Case
    {
        QString path;
        quint32 error;
        bool asksResolver;
    };
    const Case cases[] = {
        {"\\\\UNKNOWN\\mailslot\\messngr", ErrorBadNetPath, true},
        {"\\\\\\mailslot\\messngr", ErrorBadNetPath, false},     // empty computer name
        {"\\\\ PC1\\mailslot\\messngr", ErrorBadNetPath, false}, // a blank is no host name
        {"\\\\PC1;PC2\\mailslot\\messngr", ErrorBadNetPath, false},
        {"\\\\PC1\\pipe\\messngr", ErrorInvalidName, false},
        {"\\\\PC1\\mailslot\\", ErrorInvalidName, false},
        {"\\\\PC1", ErrorInvalidName, false},
        {"C:\\mailslot\\messngr", ErrorInvalidName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The resolver count is taken per case so each case shows whether it alone asked.
        const qsizetype askedBefore = resolver.asked().size();
        // Cleared so an error left by an earlier case cannot satisfy the check.
        setLastError(0);
        EXPECT_EQ(createMailslotFile(c.path), InvalidMailslotHandle);
        EXPECT_EQ(lastError(), c.error);
        // Only a well-formed but unknown computer name reaches the resolver; malformed paths are
        // refused before any lookup.
        EXPECT_EQ(resolver.asked().size() - askedBefore, c.asksResolver ? 1 : 0);
    }

    // Sending is off with port 0: a known computer fails too.
    env.setHostValue("Host", "MailslotPort", "0");
    EXPECT_EQ(createMailslotFile("\\\\PC1\\mailslot\\messngr"), InvalidMailslotHandle);
    EXPECT_TRUE(receiver.drain().isEmpty());
}

TEST_F(MailslotTest, HandlesAreGoneAfterClose)
{
    testsupport::LoopbackResolver resolver({"PC1"});
    const MailslotHandle handle = createMailslotFile("\\\\PC1\\mailslot\\messngr");
    ASSERT_NE(handle, InvalidMailslotHandle);
    EXPECT_TRUE(closeMailslotHandle(handle));
    // Preset to 7 so the check proves a failed write resets it to 0.
    quint32 written = 7;
    EXPECT_FALSE(writeMailslotFile(handle, "x", written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(closeMailslotHandle(handle));
    EXPECT_FALSE(closeMailslotHandle(InvalidMailslotHandle));
    // Opening the same path again must yield a new value, so a stale copy of the old handle cannot
    // act on the new one.
    const MailslotHandle again = createMailslotFile("\\\\PC1\\mailslot\\messngr");
    EXPECT_NE(again, handle) << "a handle is never reused";
    closeMailslotHandle(again);
    // Only opens and closes happened, so no datagram was sent.
    EXPECT_TRUE(receiver.drain().isEmpty());
}

} // namespace
