// The settings window of the real program, used as a person would: on a
// private X server (Xvfb), the keyboard opens the window from the main menu,
// changes the auto-refresh interval, the close options and the tray choice,
// and presses OK; the program is ended and started again, and the new
// settings are seen in force from outside: the window has no taskbar
// button, the drive list refreshes at the new interval, the close box only
// minimizes and the exit asks for confirmation.
//
// The key strokes are worked out first on the same window in this process
// (offscreen, in a sandbox of its own), so they follow the window's real
// focus order.

#include "core/IniFiles.h"
#include "platform/ui/InstanceWindow.h"
#include "tests/support/TestEnv.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TConfig.h"
#include "ui/main/TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <list>

namespace {

// One key stroke, for QTest here and for xdotool on the X server.
struct Stroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* xName;
};

const Stroke kTab{Qt::Key_Tab, Qt::NoModifier, "Tab"};
const Stroke kSpace{Qt::Key_Space, Qt::NoModifier, "space"};
const Stroke kRight{Qt::Key_Right, Qt::NoModifier, "Right"};
const Stroke kDown{Qt::Key_Down, Qt::NoModifier, "Down"};
const Stroke kSelectAll{Qt::Key_A, Qt::ControlModifier, "ctrl+a"};
const Stroke kTwo{Qt::Key_2, Qt::NoModifier, "2"};
const Stroke kReturn{Qt::Key_Return, Qt::NoModifier, "Return"};

// Presses keys on the settings window of this process and keeps them.
class KeyPlan
{
public:
    void press(const Stroke& stroke)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, stroke.key, stroke.modifiers);
        m_keys << stroke.xName;
    }

    // Tabs until the control has the focus; false when it never gets it.
    bool tabTo(const QWidget* control)
    {
        for (int i = 0; i < 120 && QApplication::focusWidget() != control; ++i) {
            press(kTab);
        }
        return QApplication::focusWidget() == control;
    }

    // Tabs into the radio button's group and moves to the button with the
    // arrow keys, which also checks it.
    void chooseRadio(QRadioButton* button, QRadioButton* first)
    {
        if (!tabTo(button)) {
            ASSERT_TRUE(tabTo(first));
            for (int i = 0; i < 5 && QApplication::focusWidget() != button; ++i) {
                press(kDown);
            }
        }
        ASSERT_EQ(QApplication::focusWidget(), button);
        if (!button->isChecked()) {
            press(kSpace);
        }
        ASSERT_TRUE(button->isChecked());
    }

    const QStringList& keys() const { return m_keys; }

private:
    QStringList m_keys;
};

// The strokes that, from the settings window as it opens, set the refresh
// interval to 2 seconds, tick "Confirm close" and "Close minimizes", choose
// the notification area only, and press OK.
QStringList planSettingsStrokes()
{
    testsupport::TestEnv sandbox;
    StartupWindows windows;
    KeyPlan plan;
    Config->show();
    Config->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Config));

    EXPECT_TRUE(plan.tabTo(Config->seRefreshValue));
    plan.press(kSelectAll);
    plan.press(kTwo);
    EXPECT_TRUE(plan.tabTo(Config->CheckBox29));
    plan.press(kSpace);
    EXPECT_TRUE(plan.tabTo(Config->cbCloseMinimizes));
    plan.press(kSpace);
    EXPECT_TRUE(plan.tabTo(Config->PageControl1->focusProxy()));
    while (Config->PageControl1->currentWidget() != Config->TabSheet5 && plan.keys().size() < 200) {
        plan.press(kRight);
    }
    plan.chooseRadio(Config->RadioButton10, Config->RadioButton9);
    plan.press(kReturn);

    // The plan does here what it must do there.
    EXPECT_FALSE(Config->isVisible());
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Config", "Auto Refresh Interval", 0), 2);
    EXPECT_EQ(ini->ReadInteger("Config", "Show Tamber in", 0), 1);
    EXPECT_TRUE(ini->ReadBool("Config", "Confirm close", false));
    EXPECT_TRUE(ini->ReadBool("Config", "Close minimizes", false));
    return plan.keys();
}

class SettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "import"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
    }

    void TearDown() override
    {
        for (QProcess& process : m_processes) {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }

    // A private X server; its display number comes back through a file.
    bool startServer()
    {
        const QString displayFile = m_scratch.filePath("display");
        m_server.setProgram("sh");
        m_server.setArguments(
            {"-c", "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$0\"", displayFile});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        const bool ready = QTest::qWaitFor(
            [&] {
                QFile file(displayFile);
                return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().size() > 0;
            },
            20000);
        if (!ready) {
            return false;
        }
        QFile file(displayFile);
        file.open(QIODevice::ReadOnly);
        m_display = ":" + QString::fromLatin1(file.readAll().trimmed());
        return true;
    }

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        return environment;
    }

    QProcess& launchProgram()
    {
        QProcess& process = m_processes.emplace_back();
        process.setProcessEnvironment(displayEnvironment());
        process.setProgram(QStringLiteral(QUORVELLE_EXECUTABLE));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000));
        return process;
    }

    // Runs an X tool and returns its output (empty after a failure).
    QByteArray tool(const QString& program, const QStringList& arguments, int timeoutMs = 15000)
    {
        QProcess process;
        process.setProcessEnvironment(displayEnvironment());
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return {};
        }
        return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    }

    // The X window of a visible top-level window whose title matches.
    QString waitForXWindow(const QString& titlePattern, int timeoutMs = 20000)
    {
        QString window;
        [[maybe_unused]] const bool found = QTest::qWaitFor(
            [&] {
                const QStringList windows =
                    QString::fromLatin1(tool("xdotool", {"search", "--onlyvisible", "--name", titlePattern}))
                        .split('\n', Qt::SkipEmptyParts);
                window = windows.isEmpty() ? QString() : windows.last();
                return !window.isEmpty();
            },
            timeoutMs);
        return window;
    }

    QString mainXWindow() { return waitForXWindow("^Quorvelle$"); }

    void focus(const QString& window) { tool("xdotool", {"windowfocus", "--sync", window}); }

    void keys(const QString& window, const QStringList& strokes)
    {
        focus(window);
        tool("xdotool", QStringList{"key", "--delay", "40"} + strokes);
    }

    // The main window without its status bar (which holds the clock).
    QImage shot(const QString& window)
    {
        QImage image = QImage::fromData(tool("import", {"-window", window, "png:-"}), "PNG");
        return image.isNull() ? image : image.copy(0, 0, image.width(), image.height() - 30);
    }

    static platform::WindowHandle instanceWindow()
    {
        return platform::findWindow(QStringLiteral("TMainForm"), QStringLiteral("Quorvelle"));
    }

    bool waitForInstance()
    {
        return QTest::qWaitFor([] { return !instanceWindow().isEmpty(); }, 20000);
    }

    // Ends the program through the main menu's exit; with "Confirm close" on
    // the question must come and is answered Yes.
    void exitThroughMenu(QProcess& program, bool expectQuestion)
    {
        bool delivered = false;
        platform::sendMessage(instanceWindow(), WM_RESTOREINSTANCE, 0, 0, &delivered);
        EXPECT_TRUE(delivered);
        keys(mainXWindow(), {"alt+x"});
        if (expectQuestion) {
            const QString question = waitForXWindow("^Potvrzení$");
            ASSERT_FALSE(question.isEmpty()) << "the exit asks first";
            keys(question, {"shift+Tab", "space"}); // "Ano"; "Ne" has the focus
        }
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0);
    }

    // The free space of C: changes by 64 MB.
    void changeFreeSpace()
    {
        const QString path = env.hostPath("C:\\Temp\\space.bin");
        if (QFile::exists(path)) {
            ASSERT_TRUE(QFile::remove(path));
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'q');
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(file.write(block), block.size());
        }
        ASSERT_TRUE(file.flush());
        file.close();
    }

    // Whether the drive list shows a change within the time.
    bool listChangesWithin(const QString& window, int ms)
    {
        focus(window);
        QTest::qWait(500);
        const QImage before = shot(window);
        EXPECT_FALSE(before.isNull());
        changeFreeSpace();
        return QTest::qWaitFor([&] { return shot(window) != before; }, ms);
    }

    QString windowType(const QString& window)
    {
        return QString::fromLatin1(tool("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"}));
    }

    testsupport::TestEnv env;
    QTemporaryDir m_scratch;
    QProcess m_server;
    QString m_display;
    std::list<QProcess> m_processes;
};

TEST_F(SettingsWindowTest, ChangedInTheWindowAndInForceAfterARestart)
{
    const QStringList strokes = planSettingsStrokes();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(startServer());

    QProcess& first = launchProgram();
    ASSERT_TRUE(waitForInstance());
    const QString window = mainXWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(windowType(window).contains("_NET_WM_WINDOW_TYPE_NORMAL")) << windowType(window).toStdString();
    EXPECT_FALSE(listChangesWithin(window, 3500)) << "the default interval is 90 seconds";

    keys(window, {"F4"});
    const QString settings = waitForXWindow("Možnosti");
    ASSERT_FALSE(settings.isEmpty());
    keys(settings, strokes);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return OpenProgramIni("tamberly.ini")->ValueExists("Config", "Show Tamber in"); }, 10000))
        << "OK stored the settings";
    {
        const auto ini = OpenProgramIni("tamberly.ini");
        EXPECT_EQ(ini->ReadInteger("Config", "Auto Refresh Interval", 0), 2);
        EXPECT_EQ(ini->ReadInteger("Config", "Show Tamber in", 0), 1);
        EXPECT_TRUE(ini->ReadBool("Config", "Confirm close", false));
        EXPECT_TRUE(ini->ReadBool("Config", "Close minimizes", false));
    }
    exitThroughMenu(first, true);

    QProcess& second = launchProgram();
    ASSERT_TRUE(waitForInstance());
    QString restarted;
    const bool utility = QTest::qWaitFor(
        [&] {
            restarted = mainXWindow();
            return windowType(restarted).contains("_NET_WM_WINDOW_TYPE_UTILITY");
        },
        10000);
    EXPECT_TRUE(utility) << "no taskbar button with the notification area only: "
                         << windowType(restarted).toStdString();
    EXPECT_TRUE(listChangesWithin(restarted, 8000)) << "the list refreshes every 2 seconds";

    bool delivered = false;
    platform::sendMessage(instanceWindow(), platform::WM_CLOSE, 0, 0, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(second.waitForFinished(2000)) << "the close box only minimizes";
    exitThroughMenu(second, true);
}

} // namespace
