/*
 * Checks SendMessengerMessage, which turns a ';'-separated recipient line into one mailslot
 * datagram per computer. It fills a TSendInfo with who succeeded, who failed, the text and the
 * send time. The first argument picks either the standard messenger mailslot or a named channel
 * that also carries a sender name. Names go through a resolver, and MailslotReceiver captures each
 * datagram. The call returns true only when no recipient failed, which includes the case where
 * there is nothing to send.
 */
#include "ui/watcher/MessengerMessage.h"

#include "tests/support/MailslotReceiver.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/watcher/WatcherFixture.h"

#include <gtest/gtest.h>

namespace {

class MessengerMessageTest : public ::testing::Test
{
protected:
    // The sender's computer name comes from the environment and is the first field of every
    // datagram.
    void SetUp() override { env.setHostValue("Host", "ComputerName", "HOST"); }

    testsupport::TestEnv env;
    testsupport::MailslotReceiver receiver{env};
    // Only PC1 and PC2 resolve; any other name fails.
    testsupport::LoopbackResolver resolver{{"PC1", "PC2"}};
};

TEST_F(MessengerMessageTest, CustomChannelCarriesTheSenderAndTheTextInTheCodePage)
{
    TSendInfo info;
    ASSERT_TRUE(SendMessengerMessage(false, "Tressilon", "DiskWatcher", "PC1", "Testovací zpráva", info));
    const std::optional<testsupport::MailslotDatagram> d = receiver.next();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->error, "");
    EXPECT_EQ(d->destinationName.trimmed(), "PC1");
    EXPECT_EQ(d->mailslotName, "\\MAILSLOT\\Tressilon");
    // Named-channel layout: sender computer, recipient, a 0x01 byte, sender name, recipient again,
    // then the text, each field ending in NUL. The text takes one byte per character: í is 0xED
    // and á is 0xE1.
    EXPECT_EQ(d->message, RawBytes("HOST\0PC1\0\1DiskWatcher\0PC1\0Testovac\xED zpr\xE1va\0"));
    EXPECT_EQ(info.Succeeded, QStringList{"PC1"});
    EXPECT_TRUE(info.Failed.isEmpty());
    EXPECT_EQ(info.Text, "Testovací zpráva");
    // SendTime is only checked to have been set.
    EXPECT_GT(info.SendTime, 0.0);
}

TEST_F(MessengerMessageTest, StandardChannelSendsTheWholeLineToEachComputer)
{
    TSendInfo info;
    info.Failed << "from before";
    // The trailing "; \r\n" comes off, leaving PC1 and PC2. The channel name plays no part on the
    // standard channel.
    ASSERT_TRUE(SendMessengerMessage(true, "Tressilon", "DiskWatcher", "PC1;PC2; \r\n", "Ahoj", info));
    const QList<testsupport::MailslotDatagram> all = receiver.drain();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].destinationName.trimmed(), "PC1");
    EXPECT_EQ(all[1].destinationName.trimmed(), "PC2");
    for (const testsupport::MailslotDatagram& d : all) {
        EXPECT_EQ(d.mailslotName, "\\MAILSLOT\\messngr");
        // Every computer gets the same datagram, which names the whole trimmed line rather than
        // just that computer.
        EXPECT_EQ(d.message, RawBytes("HOST\0PC1;PC2\0Ahoj\0")) << "no sender on the standard channel";
    }
    EXPECT_EQ(info.Succeeded, (QStringList{"PC1", "PC2"}));
    EXPECT_TRUE(info.Failed.isEmpty()) << "the record is cleared first";
}

TEST_F(MessengerMessageTest, PiecesAreTakenAsTheyStandAndFailuresAreCollected)
{
    struct Case
    {
        QString recipients;
        QStringList succeeded;
        QStringList failed;
    };
    // Traced from these cases, the line loses one trailing ';' and is then split on ';', with each
    // piece kept as it is. So "PC1;;PC2" yields one empty name that fails, and "PC1;;" yields one
    // as well.
    const Case cases[] = {
        {"PC1;;PC2", {"PC1", "PC2"}, {""}},
        {"PC1; PC2", {"PC1"}, {" PC2"}},
        {"PC1;UNKNOWN;", {"PC1"}, {"UNKNOWN"}},
        {"PC1;;", {"PC1"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipients.toStdString());
        TSendInfo info;
        // One failed piece makes the call return false, though the pieces that resolve are still
        // sent.
        EXPECT_FALSE(SendMessengerMessage(true, QString(), "DiskWatcher", c.recipients, "x", info));
        EXPECT_EQ(info.Succeeded, c.succeeded);
        EXPECT_EQ(info.Failed, c.failed);
        // One datagram goes out per name that resolved.
        EXPECT_EQ(receiver.drain().size(), c.succeeded.size());
    }
    EXPECT_FALSE(resolver.asked().contains(" PC2")) << "a name with a blank is never looked up";
}

TEST(MessengerMessageLength, EveryDatagramFitsWhatReceiversTake)
{
    testsupport::TestEnv env;
    testsupport::MailslotReceiver receiver{env};
    QStringList many;
    // 40 names of 10 characters each; joined with ';' they make 439 characters.
    for (int i = 0; i < 40; ++i) {
        many << QStringLiteral("STANICE-%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    testsupport::LoopbackResolver resolver{many};
    const QString longText(600, QLatin1Char('x'));
    struct Case
    {
        QString computer; // [Host] ComputerName
        QStringList recipients;
        QString text;
        bool standard;
        QByteArray first; // the message to the first recipient; empty: none is sent
    };
    // In the first two cases the whole line would not fit, so the first recipient finds only its
    // own name there. The 500-character computer name arrives as 15 upper-case K's. 600 characters
    // of text cannot fit even then, so nothing is sent and the call returns false.
    const Case cases[] = {
        // The whole line would not fit: each computer is named alone.
        {"HOST", many, "Málo místa na C:", true, RawBytes("HOST\0STANICE-00\0M\xE1lo m\xEDsta na C:\0")},
        {"HOST", many, "Málo místa", false,
         RawBytes("HOST\0STANICE-00\0\1DiskWatcher\0STANICE-00\0M\xE1lo m\xEDsta\0")},
        // A long computer name is cut as the network cuts it, and leaves the
        // recipients and the text their room.
        {QString(500, QLatin1Char('k')),
         {many[0], many[1]},
         "Málo místa",
         false,
         QByteArray(15, 'K') +
             RawBytes("\0STANICE-00;STANICE-01\0\1DiskWatcher\0STANICE-00;STANICE-01\0M\xE1lo m\xEDsta\0")},
        // A text too long even so is not sent cut short: the recipient failed.
        {"HOST", {many[0]}, longText, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computer.left(20).toStdString() + " " + c.text.left(20).toStdString());
        env.setHostValue("Host", "ComputerName", c.computer);
        // An empty expected message means no datagram at all and every recipient listed in Failed.
        const bool sent = !c.first.isEmpty();
        TSendInfo info;
        EXPECT_EQ(SendMessengerMessage(c.standard, "Tressilon", "DiskWatcher", c.recipients.join(';'), c.text, info),
                  sent);
        EXPECT_EQ(info.Succeeded, sent ? c.recipients : QStringList());
        EXPECT_EQ(info.Failed, sent ? QStringList() : c.recipients);
        const QList<testsupport::MailslotDatagram> all = receiver.drain();
        ASSERT_EQ(all.size(), sent ? c.recipients.size() : 0);
        if (sent) {
            EXPECT_EQ(all[0].message, c.first);
        }
        for (const testsupport::MailslotDatagram& d : all) {
            EXPECT_EQ(d.error, "");
            // Each datagram's mailslot name, one more byte and the message together stay within
            // 443 bytes.
            EXPECT_LE(d.mailslotName.size() + 1 + d.message.size(), 443);
        }
    }
}

TEST_F(MessengerMessageTest, NothingToSendLeavesTheRecordAlone)
{
    // An empty line, blanks and a lone ';' all leave no name once the line is trimmed and the
    // trailing ';' is dropped.
    for (const QString& recipients : {QString(), QString("   "), QString(";"), QString(" \t")}) {
        SCOPED_TRACE(recipients.toStdString());
        TSendInfo info;
        info.Text = "untouched";
        // Nothing to send counts as success. TSendInfo is not touched at all: its Text stays and
        // SendTime stays zero.
        EXPECT_TRUE(SendMessengerMessage(true, QString(), "DiskWatcher", recipients, "x", info));
        EXPECT_EQ(info.Text, "untouched");
        EXPECT_EQ(info.SendTime, 0.0);
    }
    EXPECT_TRUE(receiver.drain().isEmpty());
    EXPECT_TRUE(resolver.asked().isEmpty());
}

} // namespace
