// The real program, started as a user would, in the test's sandbox: the child
// processes inherit the sandbox's environment (prefix, HOME, XDG folders).

#include "core/IniFiles.h"
#include "platform/WinTypes.h"
#include "platform/ui/InstanceWindow.h"
#include "tests/support/TestEnv.h"
#include "ui/main/TMainForm.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <list>

#include <signal.h>

namespace {

class StartupTest : public ::testing::Test
{
protected:
    // Each test's sandbox has a removable drive D labelled USB.
    void SetUp() override { env.addDrive('D', platform::DriveRemovable, "USB"); }

    // Kills any child still running, so that a test stopped by a failed assertion leaves no window
    // for the next test's mainWindow to find.
    void TearDown() override
    {
        for (QProcess& process : processes) {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    QProcess& launch(const QStringList& arguments)
    {
        QProcess& process = processes.emplace_back();
        process.setProgram(QStringLiteral(QUORVELLE_EXECUTABLE));
        process.setArguments(arguments);
        // Only the error channel is forwarded to the test's output; standard output stays with the
        // QProcess.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000));
        return process;
    }

    // Finds the window registered under the plain class and title; while a second instance runs,
    // that is still the first one's.
    static platform::WindowHandle mainWindow()
    {
        return platform::findWindow(QStringLiteral("TMainForm"), QStringLiteral("Quorvelle"));
    }

    // The running program's main window, once it can be found.
    static platform::WindowHandle waitForMainWindow()
    {
        platform::WindowHandle window;
        const bool found = QTest::qWaitFor(
            [&] {
                window = mainWindow();
                return !window.isEmpty();
            },
            20000);
        // On a timeout the handle is empty, which callers check with isEmpty.
        return found ? window : platform::WindowHandle();
    }

    // Sends WM_CLOSE to whatever mainWindow finds at that moment, not necessarily to the given
    // process, and then expects that process to end with code 0.
    static void closeProgram(QProcess& process)
    {
        bool delivered = false;
        platform::sendMessage(mainWindow(), platform::WM_CLOSE, 0, 0, &delivered);
        EXPECT_TRUE(delivered);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // Replaces the whole settings file.
    void writeSettings(const QByteArray& text) { env.writeFile("C:\\Program\\tamberly.ini", text); }

    testsupport::TestEnv env;
    std::list<QProcess> processes;
};

TEST_F(StartupTest, ShowsTheMainWindowAndWritesItsSettingsAtClose)
{
    QProcess& program = launch({});
    const platform::WindowHandle window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(platform::isWindowVisible(window));
    closeProgram(program);
    {
        const auto ini = OpenProgramIni("tamberly.ini");
        // The defaults written at the first close: Xposit 100 and free space shown in unit 1.
        EXPECT_EQ(ini->ReadInteger("Screen", "Xposit", -1), 100);
        EXPECT_EQ(ini->ReadInteger("Panel", "Show Free Space In", -1), 1);
        EXPECT_TRUE(ini->ValueExists("Panel", "Show Status Bar"));
    }

    // The next start restores them: 7 reads as kB, the bars stay hidden.
    writeSettings("[Screen]\r\nXposit=321\r\nYposit=45\r\n[Panel]\r\nShow Free Space In=7\r\nShow SpeedBar=0\r\n"
                  "Show Status Bar=0\r\nShow percents=0\r\n");
    // The values set by writeSettings are read at start and written back at close.
    QProcess& second = launch({});
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    closeProgram(second);
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Screen", "Xposit", -1), 321);
    EXPECT_EQ(ini->ReadInteger("Screen", "Yposit", -1), 45);
    // The stored 7 comes back as 1, the same value the first run wrote.
    EXPECT_EQ(ini->ReadInteger("Panel", "Show Free Space In", -1), 1);
    EXPECT_FALSE(ini->ReadBool("Panel", "Show SpeedBar", true));
    EXPECT_FALSE(ini->ReadBool("Panel", "Show Status Bar", true));
    EXPECT_FALSE(ini->ReadBool("Panel", "Show percents", true));
}

TEST_F(StartupTest, SwitchMStartsWithTheMainWindowHidden)
{
    // Both the dash and the slash form, the second one upper case.
    for (const QString& argument : {QStringLiteral("-m"), QStringLiteral("/M")}) {
        SCOPED_TRACE(argument.toStdString());
        QProcess& program = launch({argument});
        const platform::WindowHandle window = waitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        EXPECT_FALSE(platform::isWindowVisible(window));
        closeProgram(program);
    }
}

TEST_F(StartupTest, SwitchIWithoutMEndsWithoutAWindow)
{
    for (const QString& argument : {QStringLiteral("-i"), QStringLiteral("/I")}) {
        SCOPED_TRACE(argument.toStdString());
        QProcess& program = launch({argument});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(mainWindow().isEmpty());
        // No [Panel] section: no main window wrote its settings.
        EXPECT_FALSE(OpenProgramIni("tamberly.ini")->SectionExists("Panel")) << "no main window ran";
    }

    // With m the normal start follows, hidden; the letter alone is no switch.
    QProcess& hidden = launch({"/i", "-M"});
    const platform::WindowHandle window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(platform::isWindowVisible(window));
    closeProgram(hidden);
    // A bare "i" without a dash or slash is no switch, so the program starts normally with a
    // visible window.
    QProcess& plain = launch({"i"});
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    EXPECT_TRUE(platform::isWindowVisible(mainWindow()));
    closeProgram(plain);
}

TEST_F(StartupTest, WithOneInstanceASecondStartHandsOverToTheFirst)
{
    // The key name is used exactly as written here.
    writeSettings("[Config]\r\nOnly One Instance of Quorvik=1\r\n");
    QProcess& first = launch({"-m"});
    const platform::WindowHandle window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(platform::isWindowVisible(window));

    QProcess& second = launch({});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // The second start ended with code 0 and the first is still running with its window now shown:
    // the second handed over to the first instead of running.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(platform::isWindowVisible(window)) << "the first instance restored its window";
    closeProgram(first);
}

TEST_F(StartupTest, WithoutOneInstanceASecondFullInstanceRuns)
{
    QProcess& first = launch({"-m"});
    const platform::WindowHandle window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());

    QProcess& second = launch({});
    // A second instance registers its window under the first's name followed by '-' and its own
    // process id.
    const QString secondName = window + '-' + QString::number(second.processId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::isWindowVisible(secondName); }, 20000))
        << "the second instance registers its window beside the first";
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_FALSE(platform::isWindowVisible(window)) << "nothing was handed over";

    // Once the first has ended, a later start finds the second.
    closeProgram(first);
    // Once the first has closed, the plain name belongs to the second.
    EXPECT_EQ(mainWindow(), secondName);
    closeProgram(second);
}

TEST_F(StartupTest, ASecondStartDoesNotWaitLongForAHungFirst)
{
    writeSettings("[Config]\r\nOnly One Instance of Quorvik=1\r\n");
    QProcess& first = launch({"-m"});
    const platform::WindowHandle window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // SIGSTOP freezes the first so that it cannot answer; the second start then has the same 20
    // seconds to run on its own.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);

    // The hung program cannot answer: the new start runs as a program of its own.
    QProcess& second = launch({});
    const QString secondName = window + '-' + QString::number(second.processId());
    const bool secondRuns = QTest::qWaitFor([&] { return platform::isWindowVisible(secondName); }, 20000);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    // SIGCONT is sent before this assertion, so the first can still answer closeProgram
    // afterwards.
    ASSERT_TRUE(secondRuns);
    EXPECT_EQ(second.state(), QProcess::Running);
    // The first is closed first, since mainWindow finds it under the plain name while it runs.
    closeProgram(first);
    closeProgram(second);
}

} // namespace
