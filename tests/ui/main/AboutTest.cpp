/*
 * Tests the about box and its version check against a local HTTP server that the test environment
 * names as the update server, while scripts catch message boxes and shell-execute requests instead
 * of showing or running them. Before each test the fixture points the check at that server and
 * sets a 3000 ms internet time-out. Single tests then change the time-out, make the server silent
 * or point at a closed port. CheckNewVersion is tested directly for how it reads the version file,
 * and clicks on Label9 test the box shown for each result, during the wait and after Yes.
 */
#include "platform/ui/MessageBox.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/main/TAbout.h"
#include "ui/main/VersionCheck.h"
#include "ui/shared/TURLLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The path the check requests from the update server; each test's response is set under it.
const char kVersionPath[] = "/software/files/tamberly/version.txt";

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set after the members are built, so every test starts from this server and time-out.
        env.setHostValue("Host", "UpdateServer", server.base());
        env.setHostValue("Host", "InternetTimeout", "3000");
    }

    testsupport::TestEnv env;
    testsupport::LocalHttpServer server;
    testsupport::ShellExecuteScript desktop;
};

TEST_F(AboutTest, CheckNewVersionReadsAtMost32BytesAndNeedsTheLeadingV)
{
    struct Case
    {
        QByteArray file;
        bool ok;
        QString version;
    };
    // At most 32 bytes are read: "v" and 39 sevens give "v" and 31 sevens. Blanks are trimmed
    // before the lowercase "v" is checked, and a failed check still replaces "stale" with what was
    // read, even when that is empty.
    const Case cases[] = {
        {"v6.1.0.0", true, "6.1.0.0"},
        {"v6.1.0.0\r\n", true, "6.1.0.0"}, // blanks and line ends around the number are trimmed
        {" v6.1.0.0 \n", true, "6.1.0.0"},
        {"v" + QByteArray(39, '7'), true, QString(31, QLatin1Char('7'))},
        {"6.1.0.0", false, "6.1.0.0"},
        {"V6.1.0.0", false, "V6.1.0.0"},
        {"", false, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.file.toStdString());
        server.setResponse(kVersionPath, t.file);
        QString version = "stale";
        EXPECT_EQ(CheckNewVersion(version), t.ok);
        EXPECT_EQ(version, t.version);
    }
    // The first request asked for the version file's path.
    EXPECT_EQ(server.requestedPaths().value(0), kVersionPath);
    // The user agent is the executable's file name.
    EXPECT_FALSE(server.lastUserAgent().isEmpty());
    // The user agent holds no backslash, so it is not a full Windows path.
    EXPECT_FALSE(server.lastUserAgent().contains('\\'));
}

TEST_F(AboutTest, VersionLinkReportsTheResult)
{
    TAbout about;
    about.show();
    struct Case
    {
        QByteArray file;
        QString box;    // a part of the expected box's text
        unsigned flags; // its buttons and icon
        int answer;
    };
    const Case cases[] = {
        {"v6.1.0.0", "Používáte nejnovější verzi (6.1.0.0)", MB_OK | MB_ICONINFORMATION, IDOK},
        {"v6.1.0.0\n", "Používáte nejnovější verzi (6.1.0.0)", MB_OK | MB_ICONINFORMATION, IDOK},
        {"v6.0", "Na webu je k dispozici novější verze!\n\nAktuální verze: 6.1.0.0\nDostupná verze: 6.0\n\n",
         MB_YESNO | MB_ICONQUESTION, IDNO},
        {"6.2.0.0", "Nepodařilo se spojit se vzdáleným serverem.", MB_OK | MB_ICONERROR, IDOK},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.file.toStdString());
        server.setResponse(kVersionPath, t.file);
        testsupport::MessageBoxScript boxes;
        boxes.expect(t.box, t.answer);
        QTest::mouseClick(about.Label9, Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].flags, t.flags);
        // Error boxes get "Chyba" as caption; the others, the question included, get "Informace".
        EXPECT_EQ(boxes.shown()[0].caption, (t.flags & MB_ICONERROR) ? "Chyba" : "Informace");
    }
    // No case answered Yes, so no page was opened.
    EXPECT_TRUE(desktop.requests().isEmpty());
    EXPECT_TRUE(about.isVisible()); // the about box stays open
}

TEST_F(AboutTest, YesOpensTheProductPageNormally)
{
    server.setResponse(kVersionPath, "v7.0.0.0");
    TAbout about;
    about.show();
    testsupport::MessageBoxScript boxes;
    boxes.expect("Přejete si přejít na webovou stránku", IDYES);
    about.Label9Click();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].url, QUrl(server.base() + "/software/tamber.php"));
    EXPECT_EQ(desktop.requests()[0].verb, "open");
    EXPECT_EQ(desktop.requests()[0].showCommand, SW_SHOWNORMAL);
}

TEST_F(AboutTest, NoServerGivesTheErrorBox)
{
    // The port comes from a listener that is closed again, so the connection to it fails at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    env.setHostValue("Host", "UpdateServer", QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    TAbout about;
    testsupport::MessageBoxScript boxes;
    boxes.expect("Nepodařilo se spojit se vzdáleným serverem.");
    about.Label9Click();
}

TEST_F(AboutTest, TheWindowsKeepPaintingWhileTheCheckWaits)
{
    // A server that never answers: the check waits for the time-out.
    env.setHostValue("Host", "InternetTimeout", "1500");
    // The click returns only after the check ends, so timer ticks counted by then show the event
    // loop ran during the wait.
    server.setSilent(true);
    TAbout about;
    about.show();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    testsupport::MessageBoxScript boxes;
    boxes.expect("Nepodařilo se spojit se vzdáleným serverem.");
    QTest::mouseClick(about.Label9, Qt::LeftButton);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_GT(ticks, 0) << "events were handled while the check waited";
}

TEST_F(AboutTest, TheBoxAnswersInputWhileTheCheckWaitsAndClosingEndsIt)
{
    // A server that never answers, and the longest time-out: only the click
    // on "Zavřít", handled while the check waits, ends it.
    env.setHostValue("Host", "InternetTimeout", "2147483647");
    server.setSilent(true);
    TAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    testsupport::MessageBoxScript boxes; // no box may come: the answer has no window left
    bool clicked = false;
    QTimer close;
    close.setInterval(20);
    QObject::connect(&close, &QTimer::timeout, [&] {
        // The click waits until the server has seen the request, so it lands while the check is
        // waiting.
        if (!server.requestedPaths().isEmpty() && !clicked) {
            clicked = true;
            QTest::mouseClick(about.BitBtn1, Qt::LeftButton);
        }
    });
    close.start();
    QTest::mouseClick(about.Label9, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(about.isVisible()) << "the click closed the box while the check waited";
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(AboutTest, MailLinkTakesTheOwnersCaptionAsSubject)
{
    QWidget owner;
    owner.setWindowTitle("Quorvelle");
    TAbout about(&owner);
    EXPECT_EQ(about.windowTitle(), "O aplikaci...");
    about.show();
    // The mail subject comes from the owner's window title.
    EXPECT_EQ(about.URLLabel4->RunCommand, "mailto:" + MakerMailAddress() + "?subject=Quorvelle");
    EXPECT_EQ(about.URLLabel3->RunCommand, server.base() + "/software/tamber.php");
    // The licence link: its address as caption, underlined only, also under the mouse.
    EXPECT_EQ(about.URLLabel1->text(), LicencePageUrl());
    EXPECT_EQ(about.URLLabel1->RunCommand, LicencePageUrl());
    EXPECT_TRUE(about.URLLabel1->isVisible());
    EXPECT_EQ(about.URLLabel1->FontStyle(), TURLLabel::fsUnderline);
    EXPECT_EQ(about.URLLabel1->MouseMoveStyle, TURLLabel::fsUnderline);
    EXPECT_EQ(about.URLLabel2->FontStyle(), TURLLabel::fsBold | TURLLabel::fsUnderline);
    about.BitBtn1->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(VersionCheckTest, TheDefaultServerIsAReservedExampleName)
{
    testsupport::TestEnv env;
    EXPECT_EQ(VersionFileUrl(), "http://www.quorvelle.example/software/files/tamberly/version.txt");
    // A trailing slash on the base does not double the slash before the path.
    env.setHostValue("Host", "UpdateServer", "http://127.0.0.1:8080/");
    EXPECT_EQ(ProductPageUrl(), "http://127.0.0.1:8080/software/tamber.php");
}

} // namespace
