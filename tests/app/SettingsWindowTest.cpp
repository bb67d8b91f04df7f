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
#include "tests/support/ui/XSession.h"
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
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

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
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString() << " not installed";
        }
        if (QStandardPaths::findExecutable("xprop").isEmpty()) {
            GTEST_SKIP() << "xprop is not installed";
        }
    }

    QProcess& launchProgram() { return x.launch(QStringLiteral(QUORVELLE_EXECUTABLE)); }

    QString mainXWindow() { return x.waitForWindow("^Quorvelle$"); }

    void focus(const QString& window) { x.tool("xdotool", {"windowfocus", "--sync", window}); }

    // The main window without its status bar (which holds the clock).
    QImage shot(const QString& window)
    {
        const QImage image = x.shot(window);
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
        x.keys(mainXWindow(), {"alt+x"});
        if (expectQuestion) {
            const QString question = x.waitForWindow("^Potvrzení$");
            ASSERT_FALSE(question.isEmpty()) << "the exit asks first";
            x.keys(question, {"shift+Tab", "space"}); // "Ano"; "Ne" has the focus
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
        // The picture to compare with, once focusing has repainted it: two
        // shots in a row alike.
        QImage before = shot(window);
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                const QImage now = shot(window);
                return std::exchange(before, now) == now;
            },
            5000);
        EXPECT_FALSE(before.isNull());
        changeFreeSpace();
        return QTest::qWaitFor([&] { return shot(window) != before; }, ms);
    }

    QString windowType(const QString& window)
    {
        return QString::fromLatin1(x.tool("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"}));
    }

    QString windowState(const QString& window)
    {
        return QString::fromLatin1(x.tool("xprop", {"-id", window, "_NET_WM_STATE"}));
    }

    // Declared first: the sandbox outlives the X session and its programs.
    testsupport::TestEnv env;
    testsupport::XSession x;
};

TEST_F(SettingsWindowTest, ChangedInTheWindowAndInForceAfterARestart)
{
    const QStringList strokes = planSettingsStrokes();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.start());

    QProcess& first = launchProgram();
    ASSERT_TRUE(waitForInstance());
    const QString window = mainXWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(windowType(window).contains("_NET_WM_WINDOW_TYPE_NORMAL")) << windowType(window).toStdString();
    EXPECT_FALSE(listChangesWithin(window, 3500)) << "the default interval is 90 seconds";

    x.keys(window, {"F4"});
    const QString settings = x.waitForWindow("Možnosti");
    ASSERT_FALSE(settings.isEmpty());
    x.keys(settings, strokes);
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
    const bool skipped = QTest::qWaitFor(
        [&] {
            restarted = mainXWindow();
            return windowState(restarted).contains("_NET_WM_STATE_SKIP_TASKBAR");
        },
        10000);
    EXPECT_TRUE(skipped) << "no taskbar button with the notification area only: "
                         << windowState(restarted).toStdString();
    EXPECT_TRUE(windowType(restarted).contains("_NET_WM_WINDOW_TYPE_NORMAL")) << "still the program's main window";
    EXPECT_TRUE(listChangesWithin(restarted, 8000)) << "the list refreshes every 2 seconds";

    bool delivered = false;
    platform::sendMessage(instanceWindow(), platform::WM_CLOSE, 0, 0, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(second.waitForFinished(2000)) << "the close box only minimizes";
    exitThroughMenu(second, true);
}

} // namespace

namespace {

// Two copies of the program on one prefix (one instance is not enforced): the
// second changes settings and presses OK; the first, started before, opens its
// settings window and presses OK without a change. The second's settings stay.
TEST_F(SettingsWindowTest, AnOkWithoutChangesKeepsWhatAnotherCopySaved)
{
    const QStringList strokes = planSettingsStrokes();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x.start());

    launchProgram();
    const QString first = mainXWindow();
    ASSERT_FALSE(first.isEmpty());
    launchProgram();
    QString second;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList windows =
                QString::fromLatin1(x.tool("xdotool", {"search", "--onlyvisible", "--name", "^Quorvelle$"}))
                    .split('\n', Qt::SkipEmptyParts);
            for (const QString& window : windows) {
                if (window != first) {
                    second = window;
                }
            }
            return !second.isEmpty();
        },
        20000));

    x.keys(second, {"F4"});
    const QString settings = x.waitForWindow("Možnosti");
    ASSERT_FALSE(settings.isEmpty());
    x.keys(settings, strokes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenProgramIni("tamberly.ini")->ValueExists("Config", "Show Tamber in"); },
                                10000));
    ASSERT_TRUE(x.waitForWindowGone("Možnosti"));

    x.keys(first, {"F4"});
    const QString unchanged = x.waitForWindow("Možnosti");
    ASSERT_FALSE(unchanged.isEmpty());
    x.keys(unchanged, {"Return"});
    ASSERT_TRUE(x.waitForWindowGone("Možnosti")) << "OK closed the first copy's settings window";

    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Config", "Auto Refresh Interval", 0), 2);
    EXPECT_EQ(ini->ReadInteger("Config", "Show Tamber in", 0), 1);
    EXPECT_TRUE(ini->ReadBool("Config", "Confirm close", false));
    EXPECT_TRUE(ini->ReadBool("Config", "Close minimizes", false));
}

} // namespace
