// The version check of the real program, used as a person would: on a
// private X server the keyboard opens the about box from the main menu and
// the mouse clicks "Ověřit novou verzi", while the maker's server, a loopback
// server that takes the request and never answers, keeps the check waiting
// under the longest time-out. The keyboard and the mouse still reach the
// program meanwhile: Escape closes the box and so does a click on "Zavřít",
// each ending the check at once.
//
// Where the link and the button lie in the box is found first on the same
// box in this process.

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"
#include "ui/main/TAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct AboutPlaces
{
    QPoint link;  // "Ověřit novou verzi"
    QPoint close; // "Zavřít"
};

AboutPlaces aboutPlaces()
{
    TAbout about;
    about.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    return {about.Label9->mapTo(&about, about.Label9->rect().center()),
            about.BitBtn1->mapTo(&about, about.BitBtn1->rect().center())};
}

class VersionCheckRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "not installed: " << missing.toStdString();
        }
        server.setSilent(true);
        env.setHostValue("Host", "UpdateServer", server.base());
        env.setHostValue("Host", "InternetTimeout", "2147483647");
    }

    // Opens the about box from the main menu ("Nápověda", its last item).
    QString openAbout(const QString& main)
    {
        x.keys(main, {"alt+v", "Up", "Return"});
        return x.waitForWindow("^O aplikaci\\.\\.\\.$");
    }

    void click(const QString& window, QPoint at)
    {
        x.tool("xdotool",
               {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    // Clicks the link and waits until the server holds the check's request.
    bool startCheck(const QString& about, QPoint link)
    {
        const qsizetype before = server.requestedPaths().size();
        click(about, link);
        return QTest::qWaitFor([&] { return server.requestedPaths().size() > before; }, 20000);
    }

    // Declared first: the sandbox outlives the server, the X session and its programs.
    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    testsupport::XSession x;
};

TEST_F(VersionCheckRunTest, KeyboardAndMouseReachTheProgramWhileTheCheckWaits)
{
    const AboutPlaces places = aboutPlaces();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.start());
    const struct
    {
        const char* input;
        std::function<void(const QString& about)> give;
    } cases[] = {
        {"Escape on the keyboard", [&](const QString& about) { x.keys(about, {"Escape"}); }},
        {"a click on Zavřít", [&](const QString& about) { click(about, places.close); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        QProcess& program = x.launch(QStringLiteral(QUORVELLE_EXECUTABLE));
        const QString main = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(main.isEmpty());
        const QString about = openAbout(main);
        ASSERT_FALSE(about.isEmpty());
        ASSERT_TRUE(startCheck(about, places.link)) << "the check asked the server";
        c.give(about);
        EXPECT_TRUE(x.waitForWindowGone("^O aplikaci\\.\\.\\.$", 10000))
            << "the input reached the box while the check waited, and closed it";
        // No answer came, so no box tells of one; the program goes on.
        EXPECT_TRUE(x.tool("xdotool", {"search", "--onlyvisible", "--name", "^Chyba$"}).isEmpty());
        EXPECT_EQ(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished(10000);
        ASSERT_TRUE(x.waitForWindowGone("^Quorvelle$"));
    }
}

} // namespace
