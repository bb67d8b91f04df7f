/*
 * Checks that an instance window registers a local socket named from its class and title, that
 * other threads can find it by that pair and send it messages, and that the name follows title
 * changes and goes away with the window. Each test builds a TestEnv so socket names fall under its
 * runtime folder. Client calls run on a second thread through fromOtherThread, because the window
 * answers them from this thread's event loop.
 */
#include "platform/ui/InstanceWindow.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs a blocking call of another "process" on its own thread while this
// thread serves the window's socket.
template <typename Call>
void fromOtherThread(Call call)
{
    // Written by the client thread and polled here, so it is atomic.
    std::atomic<bool> done = false;
    std::thread client([&] {
        call();
        done = true;
    });
    // qWaitFor keeps processing this thread's events while it polls, which is what lets the window
    // serve the blocking call; 15000 ms bounds the wait.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 15000);
    // Joined before any result is checked, so the client no longer writes the captured variables
    // when the test reads them.
    client.join();
    EXPECT_TRUE(finished);
}

TEST(InstanceWindow, NameIsPerClassAndTitleInTheRuntimeFolder)
{
    testsupport::TestEnv env;
    // The same class and title must give the same path every time, and a change in either must
    // give another, so one window per pair can be found.
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    EXPECT_TRUE(name.startsWith(env.root() + "/runtime/")) << name.toStdString();
    EXPECT_TRUE(name.contains("TMainForm"));
    EXPECT_NE(name, platform::instanceSocketName("TMainForm", "Quorvelle - [Možnosti]"));
    EXPECT_NE(name, platform::instanceSocketName("TConfig", "Quorvelle"));
    EXPECT_EQ(name, platform::instanceSocketName("TMainForm", "Quorvelle"));
}

TEST(InstanceWindow, MessagesReachTheRegisteredWindow)
{
    testsupport::TestEnv env;
    EXPECT_TRUE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());

    platform::InstanceWindow window("TMainForm");
    quint32 received = 0;
    quintptr receivedW = 0;
    qintptr receivedL = 0;
    int foreground = 0;
    std::atomic<bool> visible = false;
    // The handler's return value, 77, is what sendMessage hands back to the caller on the other
    // thread.
    window.setMessageHandler([&](quint32 message, quintptr wParam, qintptr lParam) -> qintptr {
        received = message;
        receivedW = wParam;
        receivedL = lParam;
        return 77;
    });
    window.setForegroundHandler([&] { ++foreground; });
    // Visibility is asked of this handler on each isWindowVisible, so setting visible from the
    // client thread changes the answer without any call on the window.
    window.setVisibilityHandler([&] { return visible.load(); });
    // Registration happens on setTitle, not at construction, so isRegistered is checked only after
    // it.
    window.setTitle("Quorvelle");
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
        // visible is still false here, so the first query must report hidden.
        shownBefore = platform::isWindowVisible(handle);
        // 1424, 3 and -5 are checked below to arrive unchanged, including the negative lParam.
        result = platform::sendMessage(handle, 1424, 3, -5, &delivered);
        visible = true; // the handler ran before sendMessage returned
        shownAfter = platform::isWindowVisible(handle);
        // Must run the foreground handler exactly once, which foreground == 1 checks below.
        cameForward = platform::setForegroundWindow(handle);
    });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(received, 1424u);
    EXPECT_EQ(receivedW, 3u);
    EXPECT_EQ(receivedL, -5);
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
    // Retitling must both register the new name and drop the old one, or findWindow would still
    // find the window under a title it no longer has.
    window.setTitle("Quorvelle");
    EXPECT_TRUE(platform::findWindow("TMainForm", "První").isEmpty());
    EXPECT_FALSE(platform::findWindow("TMainForm", "Quorvelle").isEmpty());
}

TEST(InstanceWindow, ALeftOverSocketIsTakenOverALiveOneIsNot)
{
    testsupport::TestEnv env;
    const QString name = platform::instanceSocketName("TMainForm", "Quorvelle");
    {
        // A plain file at the socket path with nothing listening plays the remains of a process
        // that died without removing its socket.
        QFile leftOver(name);
        ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    }
    // Held in a unique_ptr so the test can destroy it while second still exists.
    auto first = std::make_unique<platform::InstanceWindow>("TMainForm");
    first->setTitle("Quorvelle");
    EXPECT_TRUE(first->isRegistered()) << "a dead process's socket does not block the name";

    // A second window with the same class and title finds a live listener and stays unregistered
    // instead of taking the name.
    platform::InstanceWindow second("TMainForm");
    second.setTitle("Quorvelle");
    EXPECT_FALSE(second.isRegistered()) << "the first window keeps its name";
    EXPECT_TRUE(first->isRegistered());

    // Destroying first must remove the name even though second exists; second does not step in, so
    // findWindow then finds nothing.
    first.reset();
    EXPECT_TRUE(platform::findWindow("TMainForm", "Quorvelle").isEmpty()) << "the name goes with its window";
}

} // namespace
