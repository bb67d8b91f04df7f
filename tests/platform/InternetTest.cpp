/*
 * Exercises internetReadUrl against a local HTTP server and internetTimeoutMs against host
 * settings. The options passed are user agent, byte limit and time-out in milliseconds. Most cases
 * preset data to a marker and check it afterwards, so a failed read must leave it empty and a
 * successful one must replace it. Redirects, silent servers and slow hops test that one deadline
 * bounds the whole read.
 */
#include "platform/net/Internet.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(InternetTest, ReadsUpToTheLimitOrTheEndOfTheData)
{
    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    // 40 bytes: the version text padded with 'x', so a 32-byte limit cuts it and a 40-byte limit
    // takes it whole.
    const QByteArray forty = QByteArray("v6.1.0.0").leftJustified(40, 'x');
    server.setResponse("/short", "v6.1.0.0");
    server.setResponse("/forty", forty);
    server.setResponse("/empty", "");
    server.setResponse("/gone", "v6.1.0.0", 500);

    struct Case
    {
        QString path;
        qsizetype maxBytes;
        bool ok;
        QByteArray data;
    };
    const Case cases[] = {
        {"/short", 32, true, "v6.1.0.0"}, {"/forty", 32, true, forty.left(32)}, {"/forty", 40, true, forty},
        {"/empty", 32, true, ""},         {"/missing", 32, false, ""}, // 404
        {"/gone", 32, false, ""},                                      // 500: the server's error page is not the data
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.path.toStdString());
        // A marker each case must overwrite: with the body on success, with nothing on failure.
        QByteArray data = "stale";
        EXPECT_EQ(internetReadUrl(server.base() + t.path, {"quorvelle", t.maxBytes, 5000}, data), t.ok);
        EXPECT_EQ(data, t.data);
    }
    // Every request carried the agent string from the options.
    EXPECT_EQ(server.lastUserAgent(), "quorvelle");
}

TEST(InternetTest, FollowsRedirectsOnlyOnTheSameServer)
{
    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    server.setResponse("/version.txt", "v6.1.0.0");
    server.setRedirect("/here", "/version.txt");
    // An absolute redirect back to the same base counts as the same server and leads on to /here,
    // a second hop.
    server.setRedirect("/full", server.base().toLatin1() + "/here");
    // The same machine under another name is another server.
    server.setRedirect("/away", "http://localhost:" + QByteArray::number(server.port()) + "/version.txt");
    // Redirects to itself forever; the read must still end, with false.
    server.setRedirect("/loop", "/loop");
    struct Case
    {
        QString path;
        bool ok;
        QByteArray data;
    };
    const Case cases[] = {
        {"/here", true, "v6.1.0.0"},
        {"/full", true, "v6.1.0.0"},
        {"/away", false, ""},
        {"/loop", false, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.path.toStdString());
        QByteArray data = "stale";
        EXPECT_EQ(internetReadUrl(server.base() + t.path, {"quorvelle", 32, 5000}, data), t.ok);
        EXPECT_EQ(data, t.data);
    }
    // Only /here and /full reach /version.txt, so exactly two fetches; a third would mean /away
    // was followed.
    EXPECT_EQ(server.requestedPaths().count("/version.txt"), 2) << "nothing was fetched from the other name";
}

TEST(InternetTest, FailsWithoutAServerOrAnHttpAddress)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Temp\\version.txt", "v6.1.0.0");
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing it at once leaves a port with no listener.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    // Only http is read: an existing file, an ftp address and text that is no URL must fail just
    // as the refused connection does.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/software/files/tamberly/version.txt").arg(closedPort),
        QStringLiteral("file://") + env.hostPath("C:\\Temp\\version.txt"),
        QStringLiteral("ftp://127.0.0.1:%1/version.txt").arg(closedPort),
        QStringLiteral("not an address"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        QByteArray data;
        EXPECT_FALSE(internetReadUrl(address, {"quorvelle", 32, 2000}, data));
        EXPECT_TRUE(data.isEmpty());
    }
}

TEST(InternetTest, ASilentServerEndsAtTheTimeout)
{
    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    // The silent server takes the request and never answers, so only the 300 ms time-out can end
    // the read.
    server.setSilent(true);
    QByteArray data;
    EXPECT_FALSE(internetReadUrl(server.base() + "/version.txt", {"quorvelle", 32, 300}, data));
    // Exactly one request: the read does not retry after timing out.
    EXPECT_EQ(server.requestedPaths(), QStringList{"/version.txt"});
}

TEST(InternetTest, OneDeadlineCoversEveryRedirect)
{
    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    // Six hops, each answered after 40 % of the time-out: a time-out per hop
    // would reach the version; one deadline for the whole read gives up
    // within the third hop.
    for (int hop = 0; hop < 5; ++hop) {
        server.setRedirect(QStringLiteral("/r%1").arg(hop), QStringLiteral("/r%1").arg(hop + 1).toLatin1());
    }
    server.setRedirect("/r5", "/version.txt");
    server.setResponse("/version.txt", "v6.1.0.0");
    // Trace: answers come at 400 and 800 ms; the third would come at 1200 ms, past the 1000 ms
    // deadline, so at most /r0, /r1 and /r2 are requested.
    server.setAnswerDelay(400);
    QByteArray data;
    EXPECT_FALSE(internetReadUrl(server.base() + "/r0", {"quorvelle", 32, 1000}, data));
    EXPECT_LE(server.requestedPaths().size(), 3) << server.requestedPaths().join(' ').toStdString();
    EXPECT_FALSE(server.requestedPaths().contains("/version.txt"));
}

TEST(InternetTest, TheTimeoutOfHostIniIsClamped)
{
    testsupport::TestEnv env;
    const struct
    {
        const char* value;
        int ms;
    } cases[] = {
        {"2147483647", kMaxInternetTimeoutMs},
        {"99999999999", kMaxInternetTimeoutMs},
        {"5000", 5000},
        {"0", 10000},
        {"-5", 10000},
        {"soon", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        env.setHostValue("Host", "InternetTimeout", c.value);
        // Each result reflects the value just written, so the setting is not fixed at first use.
        EXPECT_EQ(internetTimeoutMs(), c.ms);
    }
}

} // namespace
