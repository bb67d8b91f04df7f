/*
 * Checks that an InstanceWindow, once given a class and a title, listens on a local socket whose
 * name comes from both, inside the test environment's runtime folder. It also checks that
 * findWindow, sendMessage, isWindowVisible and setForegroundWindow reach the window there. Each
 * test builds a fresh TestEnv and registers windows, then plays the other process from a second
 * thread through fromOtherThread, because those calls block while the window serves requests on
 * this thread's event loop. Further cases cover retitling, stale or duplicate socket names,
 * oversized requests, a shared runtime folder and a socket owned by another user.
 */
#include "platform/ui/InstanceWindow.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// Runs a blocking call of another "process" on its own thread while this
// thread serves the window's socket.
template <typename Call>
void fromOtherThread(Call call)
{
    // Atomic because the client thread writes it while qWaitFor polls it on this thread.
    std::atomic<bool> done = false;
    std::thread client([&] {
        call();
        done = true;
    });
    // qWaitFor keeps this thread's event loop running, which lets the window accept and answer the
    // client's blocking call; a plain join would wait on a client that itself waits on this loop.
    // The 15 s bound turns a hang into a failed expectation.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 15000);
    // Joined in every case so the lambda's by-reference captures outlive the thread.
    client.join();
    EXPECT_TRUE(finished);
}

TEST(InstanceWindow, NameIsPerClassAndTitleInTheRuntimeFolder)
{
    testsupport::TestEnv env;
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    // The runtime folder under the env root is used only while others cannot write to it; see
    // AFolderOthersCanWriteToIsNotUsed.
    EXPECT_TRUE(name.startsWith(env.root() + "/runtime/")) << name.toStdString();
    EXPECT_TRUE(name.contains("TMainForm"));
    EXPECT_NE(name, platform::instanceSocketName("TMainForm", "Quorvelle - [Možnosti]"));
    EXPECT_NE(name, platform::instanceSocketName("TConfig", "Quorvelle"));
    EXPECT_EQ(name, platform::instanceSocketName("TMainForm", "Quorvelle"));
}

TEST(InstanceWindow, MessagesReachTheRegisteredWindow)
{
    testsupport::TestEnv env;
    // Before any window registers, lookup returns an empty handle.
    EXPECT_TRUE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());

    platform::InstanceWindow window("TMainForm");
    quint32 received = 0;
    quintptr receivedW = 0;
    qintptr receivedL = 0;
    int foreground = 0;
    std::atomic<bool> visible = false;
    // The handler returns 77 so the test can see that value travel back to sendMessage's caller.
    window.setMessageHandler([&](quint32 message, quintptr wParam, qintptr lParam) -> qintptr {
        received = message;
        receivedW = wParam;
        receivedL = lParam;
        return 77;
    });
    window.setForegroundHandler([&] { ++foreground; });
    // Visibility is read through this handler on each query, so setting visible on the client
    // thread changes the next isWindowVisible answer.
    window.setVisibilityHandler([&] { return visible.load(); });
    window.setTitle("Quorvelle");
    // Registration happens when the title is set, as isRegistered confirms.
    ASSERT_TRUE(window.isRegistered());

    const platform::WindowHandle handle = platform::findWindow("TMainForm", "Quorvelle");
    ASSERT_FALSE(handle.isEmpty());
    EXPECT_TRUE(platform::findWindow("TMainForm", "Jiný").isEmpty());

    qintptr result = 0;
    bool delivered = false;
    bool shownBefore = true;
    bool shownAfter = false;
    bool cameForward = false;
    fromOtherThread([&] {
        shownBefore = platform::isWindowVisible(handle);
        // The window hands 1424, 3 and -5 to the handler unchanged; the -5 shows that a negative
        // lParam survives the trip.
        result = platform::sendMessage(handle, 1424, 3, -5, &delivered);
        visible = true; // the handler ran before sendMessage returned
        shownAfter = platform::isWindowVisible(handle);
        // This fires the foreground handler once, which the foreground == 1 check below verifies.
        cameForward = platform::setForegroundWindow(handle);
    });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(received, 1424u);
    EXPECT_EQ(receivedW, 3u);
    EXPECT_EQ(receivedL, -5);
    // False before and true after shows that visibility is asked live on each query, not fixed at
    // registration.
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_TRUE(cameForward);
    EXPECT_EQ(foreground, 1);
}

TEST(InstanceWindow, ANewTitleMovesTheWindowAndTheOldNameIsGone)
{
    testsupport::TestEnv env;
    platform::InstanceWindow window("TMainForm");
    window.setTitle("První");
    ASSERT_FALSE(platform::findWindow("TMainForm", "První").isEmpty());
    // Retitling re-registers under the new name and removes the old socket, so lookup by the old
    // title fails.
    window.setTitle("Quorvelle");
    EXPECT_TRUE(platform::findWindow("TMainForm", "První").isEmpty());
    EXPECT_FALSE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());
}

TEST(InstanceWindow, ALeftOverSocketIsTakenOverALiveOneIsNot)
{
    testsupport::TestEnv env;
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    {
        // An ordinary file at the socket's path plays the socket left behind by a process that
        // died.
        QFile leftOver(name);
        ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    }
    // Held in a unique_ptr so the test can destroy the first window midway.
    auto first = std::make_unique<platform::InstanceWindow>("TMainForm");
    first->setTitle("Quorvelle");
    EXPECT_TRUE(first->isRegistered()) << "a dead process's socket does not block the name";

    // A second window of the same class and title registers beside the first,
    // which keeps the name; once the first is gone the second is found.
    platform::InstanceWindow second("TMainForm");
    int secondReceived = 0;
    second.setMessageHandler([&](quint32, quintptr, qintptr) -> qintptr {
        ++secondReceived;
        return 0;
    });
    second.setTitle("Quorvelle");
    EXPECT_TRUE(second.isRegistered());
    EXPECT_TRUE(first->isRegistered());
    // With two live windows of equal class and title, lookup still resolves to the first one's
    // name.
    EXPECT_EQ(platform::findWindow("TMainForm", "Quorvelle"), name);

    // Destroying the first window frees the name; lookup then finds the second under a different
    // path, and a message reaches its handler exactly once.
    first.reset();
    const platform::WindowHandle found = platform::findWindow("TMainForm", "Quorvelle");
    ASSERT_FALSE(found.isEmpty()) << "the second window is found once the first is gone";
    EXPECT_NE(found, name);
    bool delivered = false;
    fromOtherThread([&] { platform::sendMessage(found, 1424, 0, 0, &delivered); });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(secondReceived, 1);
}

TEST(InstanceWindow, AnOverlongRequestIsCutOff)
{
    testsupport::TestEnv env;
    platform::InstanceWindow window("TMainForm");
    int received = 0;
    window.setMessageHandler([&](quint32, quintptr, qintptr) -> qintptr {
        ++received;
        return 0;
    });
    window.setTitle("Quorvelle");
    const platform::WindowHandle handle = platform::findWindow("TMainForm", "Quorvelle");
    ASSERT_FALSE(handle.isEmpty());

    // Two malformed requests: 100000 bytes with no newline, and an MSG line whose next field runs
    // to 1000 digits; neither may reach the handler.
    for (const QByteArray& request : {QByteArray(100000, 'x'), "MSG 1424 0 " + QByteArray(1000, '1') + '\n'}) {
        SCOPED_TRACE(request.size());
        bool cutOff = false;
        fromOtherThread([&] {
            QLocalSocket socket;
            socket.connectToServer(handle);
            // A failed connect leaves cutOff false, so the expectation below fails rather than
            // passing silently.
            if (!socket.waitForConnected(5000)) {
                return;
            }
            socket.write(request);
            socket.waitForBytesWritten(5000);
            // The window hangs up without an answer line.
            for (int wait = 0; wait < 4 && socket.state() == QLocalSocket::ConnectedState && !socket.canReadLine();
                 ++wait) {
                // At most four 5 s waits, ending early once the window disconnects or a line
                // arrives.
                socket.waitForReadyRead(5000);
            }
            cutOff = !socket.canReadLine();
        });
        EXPECT_TRUE(cutOff);
    }
    // No malformed request reached the handler, and a well-formed one still gets through
    // afterwards, so cutting off a client did not stop the server.
    EXPECT_EQ(received, 0);
    bool delivered = false;
    fromOtherThread([&] { platform::sendMessage(handle, 1424, 0, 0, &delivered); });
    EXPECT_TRUE(delivered) << "the window still answers well-formed requests";
}

TEST(InstanceWindow, AFolderOthersCanWriteToIsNotUsed)
{
    testsupport::TestEnv env;
    const QString runtime = env.root() + "/runtime";
    // Adding write permission for others makes the runtime folder shared, so socket names must be
    // placed elsewhere.
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    EXPECT_FALSE(name.startsWith(runtime + "/")) << name.toStdString();
    platform::InstanceWindow window("TMainForm");
    window.setTitle("Quorvelle");
    EXPECT_TRUE(window.isRegistered());
    // Registration and lookup still agree on the name placed outside that folder.
    EXPECT_EQ(platform::findWindow("TMainForm", "Quorvelle"), name);
}

TEST(InstanceWindow, ASocketOfAnotherUserIsNeverUsed)
{
    // Changing a socket's owner needs root, so the test is skipped for any other user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing a socket to another user needs root";
    }
    testsupport::TestEnv env;
    platform::InstanceWindow other("TMainForm");
    int received = 0;
    other.setMessageHandler([&](quint32, quintptr, qintptr) -> qintptr {
        ++received;
        return 0;
    });
    other.setTitle("Quorvelle");
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    // Hands the registered socket to uid and gid 65534, which differ from the root user running
    // the test.
    ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), 65534, 65534), 0);

    // Lookup ignores the foreign socket, and sendMessage refuses it, leaving delivered false and
    // the handler unused.
    EXPECT_TRUE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());
    bool delivered = true;
    fromOtherThread([&] { platform::sendMessage(name, 1424, 0, 0, &delivered); });
    EXPECT_FALSE(delivered);
    EXPECT_EQ(received, 0);

    // A new window of this user registers under another path rather than reusing the foreign one.
    platform::InstanceWindow mine("TMainForm");
    mine.setTitle("Quorvelle");
    EXPECT_TRUE(mine.isRegistered()) << "this user's window registers beside the foreign socket";
    const platform::WindowHandle found = platform::findWindow("TMainForm", "Quorvelle");
    EXPECT_FALSE(found.isEmpty());
    EXPECT_NE(found, name);
}

} // namespace
