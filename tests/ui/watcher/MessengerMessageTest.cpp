#include "ui/watcher/MessengerMessage.h"

#include "tests/support/MailslotReceiver.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/watcher/WatcherFixture.h"

#include <gtest/gtest.h>

namespace {

class MessengerMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { env.setHostValue("Host", "ComputerName", "HOST"); }

    testsupport::TestEnv env;
    testsupport::MailslotReceiver receiver{env};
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
    EXPECT_EQ(d->message, RawBytes("HOST\0PC1\0\1DiskWatcher\0PC1\0Testovac\xED zpr\xE1va\0"));
    EXPECT_EQ(info.Succeeded, QStringList{"PC1"});
    EXPECT_TRUE(info.Failed.isEmpty());
    EXPECT_EQ(info.Text, "Testovací zpráva");
    EXPECT_GT(info.SendTime, 0.0);
}

TEST_F(MessengerMessageTest, StandardChannelSendsTheWholeLineToEachComputer)
{
    TSendInfo info;
    info.Failed << "from before";
    ASSERT_TRUE(SendMessengerMessage(true, "Tressilon", "DiskWatcher", "PC1;PC2; \r\n", "Ahoj", info));
    const QList<testsupport::MailslotDatagram> all = receiver.drain();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].destinationName.trimmed(), "PC1");
    EXPECT_EQ(all[1].destinationName.trimmed(), "PC2");
    for (const testsupport::MailslotDatagram& d : all) {
        EXPECT_EQ(d.mailslotName, "\\MAILSLOT\\messngr");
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
    const Case cases[] = {
        {"PC1;;PC2", {"PC1", "PC2"}, {""}},
        {"PC1; PC2", {"PC1"}, {" PC2"}},
        {"PC1;UNKNOWN;", {"PC1"}, {"UNKNOWN"}},
        {"PC1;;", {"PC1"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipients.toStdString());
        TSendInfo info;
        EXPECT_FALSE(SendMessengerMessage(true, QString(), "DiskWatcher", c.recipients, "x", info));
        EXPECT_EQ(info.Succeeded, c.succeeded);
        EXPECT_EQ(info.Failed, c.failed);
        EXPECT_EQ(receiver.drain().size(), c.succeeded.size());
    }
    EXPECT_FALSE(resolver.asked().contains(" PC2")) << "a name with a blank is never looked up";
}

TEST_F(MessengerMessageTest, NothingToSendLeavesTheRecordAlone)
{
    for (const QString& recipients : {QString(), QString("   "), QString(";"), QString(" \t")}) {
        SCOPED_TRACE(recipients.toStdString());
        TSendInfo info;
        info.Text = "untouched";
        EXPECT_TRUE(SendMessengerMessage(true, QString(), "DiskWatcher", recipients, "x", info));
        EXPECT_EQ(info.Text, "untouched");
        EXPECT_EQ(info.SendTime, 0.0);
    }
    EXPECT_TRUE(receiver.drain().isEmpty());
    EXPECT_TRUE(resolver.asked().isEmpty());
}

} // namespace
