// The real program on a desktop with a window manager and a notification
// area (icewm on Xvfb), driven through the X server as a person would:
// minimizing to the tray and back, the taskbar state, and "Na pozadí".

#include "core/IniFiles.h"
#include "platform/WinTypes.h"
#include "tests/app/FocusPath.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class DesktopWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString missing = testsupport::XSession::missingTools();
        for (const char* tool : {"icewm", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing += QLatin1Char(' ') + QString::fromLatin1(tool);
            }
        }
        if (!missing.trimmed().isEmpty()) {
            GTEST_SKIP() << missing.trimmed().toStdString() << " not installed (scripts/deps installs them)";
        }
        ASSERT_TRUE(x.start());
        // The window manager runs once it marks the root window, the tray once
        // its window exists. One that gave up at its start is started again.
        const auto desktopUp = [&] {
            return x.tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id") &&
                   !x.tool("xdotool", {"search", "--name", "^SystemTray$"}).trimmed().isEmpty();
        };
        bool up = false;
        for (int attempt = 0; attempt < 3 && !up; ++attempt) {
            QProcess& wm = x.launch(QStringLiteral("icewm"));
            up = QTest::qWaitFor([&] { return desktopUp() || wm.state() == QProcess::NotRunning; }, 20000) &&
                 desktopUp();
        }
        ASSERT_TRUE(up) << "icewm with its tray came up";
    }

    void writeSettings(const QByteArray& text) { env.writeFile("C:\\Program\\tamberly.ini", text); }

    QProcess& launchProgram() { return x.launch(QStringLiteral(QUORVELLE_EXECUTABLE)); }

    QString property(const QString& window, const QString& name)
    {
        return QString::fromLatin1(x.tool("xprop", {"-id", window, name}));
    }

    bool iconic(const QString& window) { return property(window, "WM_STATE").contains("Iconic"); }
    bool normal(const QString& window) { return property(window, "WM_STATE").contains("Normal"); }

    // The client area's place on the screen.
    QPoint position(const QString& window)
    {
        const QRegularExpressionMatch m =
            QRegularExpression("Position: (-?\\d+),(-?\\d+)")
                .match(QString::fromLatin1(x.tool("xdotool", {"getwindowgeometry", window})));
        return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-9999, -9999);
    }

    QList<QByteArray> visibleWindows()
    {
        return x.tool("xdotool", {"search", "--onlyvisible", "--classname", "^quorvelle$"}).split('\n');
    }

    // The program's icon in the notification area: the tray holds it.
    QString trayIcon()
    {
        QString icon;
        [[maybe_unused]] const bool found = QTest::qWaitFor(
            [&] {
                for (const QByteArray& id : visibleWindows()) {
                    const QString window = QString::fromLatin1(id.trimmed());
                    const QString geometry = QString::fromLatin1(x.tool("xdotool", {"getwindowgeometry", window}));
                    const QRegularExpressionMatch m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
                    // An icon is small, and in its place once the tray has taken it in.
                    if (m.hasMatch() && m.captured(1).toInt() > 1 && m.captured(1).toInt() <= 64 &&
                        m.captured(2).toInt() <= 64 && position(window) != QPoint(0, 0)) {
                        icon = window;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return icon;
    }

    void clickTray(int button)
    {
        const QString icon = trayIcon();
        ASSERT_FALSE(icon.isEmpty()) << "the program's icon is in the tray";
        x.tool("xdotool", {"mousemove", "--window", icon, "8", "8", "click", QString::number(button)});
    }

    // The window's frame on the screen (its inside grown by the frame's
    // extents), once the desktop has framed it; empty before.
    QRect frame(const QString& window)
    {
        const QRegularExpressionMatch extents =
            QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(property(window, "_NET_FRAME_EXTENTS"));
        const QRegularExpressionMatch size =
            QRegularExpression("Geometry: (\\d+)x(\\d+)")
                .match(QString::fromLatin1(x.tool("xdotool", {"getwindowgeometry", window})));
        if (!extents.hasMatch() || !size.hasMatch()) {
            return {};
        }
        const QPoint inside = position(window);
        return QRect(inside.x() - extents.captured(1).toInt(), inside.y() - extents.captured(3).toInt(),
                     size.captured(1).toInt() + extents.captured(1).toInt() + extents.captured(2).toInt(),
                     size.captured(2).toInt() + extents.captured(3).toInt() + extents.captured(4).toInt());
    }

    // The desktop's work area: the screen less the task bar.
    QRect workArea()
    {
        const QRegularExpressionMatch m = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)")
                                              .match(QString::fromLatin1(x.tool("xprop", {"-root", "_NET_WORKAREA"})));
        return m.hasMatch()
                   ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                   : QRect(0, 0, 1024, 768);
    }

    // Once the desktop has framed the window, its frame is inside the work area.
    void expectInsideTheWorkArea(const QString& window)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame(window).isEmpty(); }, 10000));
        const QRect area = workArea();
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(frame(window)); }, 5000))
            << describe(frame(window)).toStdString() << " in " << describe(area).toStdString();
    }

    static QString describe(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // Declared first: the sandbox outlives the X session and its programs.
    testsupport::TestEnv env;
    testsupport::XSession x;
};

// A place in the settings file off every screen, however far: the window
// opens inside the work area, and the place saved at the end is that one.
TEST_F(DesktopWindowTest, APlaceFromTheSettingsFileIsKeptToTheScreen)
{
    for (const char* place : {"5000", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(place);
        writeSettings(QByteArray("[Screen]\r\nXposit=") + place + "\r\nYposit=" + place + "\r\n");
        QProcess& program = launchProgram();
        const QString window = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(window.isEmpty());
        expectInsideTheWorkArea(window);
        x.keys(window, {"alt+x"});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0) << "no sanitizer stopped it";
        const auto ini = OpenProgramIni("tamberly.ini");
        const QPoint saved(ini->ReadInteger("Screen", "Xposit", -1), ini->ReadInteger("Screen", "Yposit", -1));
        EXPECT_TRUE(workArea().contains(saved)) << saved.x() << "," << saved.y();
    }
}

// At a scale factor of 2 the screen of 1024 × 768 holds 512 × 384 points:
// the settings window and the cleaner take the work area, title bar and
// buttons inside it.
TEST_F(DesktopWindowTest, AtScaleTwoTheWindowsOpenInsideTheWorkArea)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QProcess& program = launchProgram();
    qunsetenv("QT_SCALE_FACTOR");
    const QString window = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(window.isEmpty());
    for (const char* key : {"F4", "F8"}) {
        SCOPED_TRACE(key);
        x.keys(window, {key});
        const QString tool = x.waitForWindow(QString::fromLatin1(key) == "F4" ? "Možnosti" : "DiskCleaner");
        ASSERT_FALSE(tool.isEmpty());
        expectInsideTheWorkArea(tool);
        x.keys(tool, {"Escape"});
        ASSERT_TRUE(x.waitForWindowGone(QString::fromLatin1(key) == "F4" ? "Možnosti" : "DiskCleaner"));
    }
    program.kill();
}

TEST_F(DesktopWindowTest, MinimizingToTheTrayAndBackKeepsThePlace)
{
    writeSettings("[Config]\r\nShow Tamber in=0\r\nMove to System Tray When Minimized=1\r\n"
                  "[Screen]\r\nXposit=200\r\nYposit=150\r\n");
    QProcess& program = launchProgram();
    const QString window = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return normal(window); }, 10000));
    const QPoint start = position(window);
    EXPECT_FALSE(property(window, "_NET_WM_STATE").contains("SKIP_TASKBAR")) << "shown in the task bar";
    EXPECT_FALSE(property(window, "_NET_WM_ALLOWED_ACTIONS").contains("MAXIMIZE")) << "no maximize button";

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        x.tool("xdotool", {"windowminimize", window});
        ASSERT_TRUE(QTest::qWaitFor([&] { return iconic(window); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"); }, 10000))
            << "minimized to the tray: no taskbar button";
        // Clicked again while the tray is still taking the new icon in.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clickTray(1);
                return QTest::qWaitFor([&] { return normal(window); }, 1000);
            },
            10000))
            << "the tray's click restores";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"); }, 10000));
        EXPECT_EQ(position(window), start) << "the window stays where it was";
    }

    x.keys(window, {"alt+x"});
    ASSERT_TRUE(program.waitForFinished(20000));
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Screen", "Xposit", -1), 200) << "the saved place does not creep";
    EXPECT_EQ(ini->ReadInteger("Screen", "Yposit", -1), 150);
}

// Each window opens where its place is, measured on its frame as the desktop
// framed it, the first time after a start: beside its owner (30 pixels right
// of and below the owner's frame, kept 5 pixels inside an edge it would reach
// past), or in the middle of the work area.
TEST_F(DesktopWindowTest, EachWindowOpensInItsPlaceTheFirstTimeAfterAStart)
{
    env.addDrive('D', platform::DriveRemovable, "USB");
    env.writeFile("D:\\a.tmp", QByteArray(1000, 'j'));
    const QString tool = env.root() + "/defrag.sh";
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nn=0; while [ ! -e '" + env.root().toUtf8() +
                     "/release' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    env.setHostValue("Programs", "mmc", tool);
    env.setHostValue("Host", "Platform", "NT");
    writeSettings("[Quorveling]\r\nWait for scandefrag terminations=1\r\n");

    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());

    // The strokes typed into the main window, then into the windows named
    // (each answered once it shows), open the window titled title.
    struct Step
    {
        const char* window;
        QStringList keys;
    };
    enum Place { BesideTheOwner, Centred };
    const struct
    {
        const char* name;
        QStringList keys;
        std::vector<Step> then;
        const char* title;
        Place place;
    } cases[] = {
        {"settings window", {"F4"}, {}, "^Quorvelle - \\[Možnosti\\]$", BesideTheOwner},
        {"watcher", {"F7"}, {}, "^Quorvelle - \\[DiskWatcher\\]$", BesideTheOwner},
        {"cleaner", {"F8"}, {}, "DiskCleaner", BesideTheOwner},
        {"folder statistics", {"ctrl+r", "ctrl+i"}, {}, "^Quorvelle - \\[DazovoRuzi\\]$", BesideTheOwner},
        {"drive details", {"ctrl+r", "Return"}, {}, "^Podrobnosti jednotky", BesideTheOwner},
        {"wait dialog", {"ctrl+d"}, {}, "čeká se na konec", BesideTheOwner},
        {"quick-clean summary", {"ctrl+r", "ctrl+t"}, {}, "^Výsledek hledání$", Centred},
        {"result window",
         {"ctrl+r", "ctrl+t"},
         {{"^Výsledek hledání$", toDetails + QStringList{"space"}}},
         "Podrobné výsledky hledání",
         Centred},
        {"Internet-cache window",
         {"F9"},
         {{"^Potvrzení$", {"Return"}}},
         "^Quorvelle - \\[RuzuzariDerar Ozevare",
         Centred},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        QProcess& program = launchProgram();
        const QString window = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame(window).isEmpty(); }, 10000));
        const QRect owner = frame(window);
        x.keys(window, t.keys);
        for (const Step& step : t.then) {
            const QString between = x.waitForWindow(QString::fromUtf8(step.window));
            ASSERT_FALSE(between.isEmpty()) << step.window;
            x.keys(between, step.keys);
        }
        const QString opened = x.waitForWindow(QString::fromUtf8(t.title));
        ASSERT_FALSE(opened.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame(opened).isEmpty(); }, 10000));
        const QRect area = workArea();
        // 30 pixels right of and below the owner, or 5 pixels inside the
        // edge that a frame there would reach past.
        const auto beside = [](int owner, int length, int areaStart, int areaLength) {
            const int end = areaStart + areaLength;
            return owner + length + 30 >= end ? end - length - 5 : owner + 30;
        };
        const auto inPlace = [&] {
            const QRect f = frame(opened);
            if (t.place == BesideTheOwner) {
                return f.topLeft() == QPoint(beside(owner.x(), f.width(), area.x(), area.width()),
                                             beside(owner.y(), f.height(), area.y(), area.height()));
            }
            const QPoint off = f.center() - area.center();
            return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1 && area.contains(f);
        };
        EXPECT_TRUE(QTest::qWaitFor(inPlace, 5000))
            << "the frame is at " << describe(frame(opened)).toStdString() << ", its owner's at "
            << describe(owner).toStdString() << ", the work area " << describe(area).toStdString();
        program.kill();
        program.waitForFinished(10000);
    }
    QFile(env.root() + "/release").open(QIODevice::WriteOnly);
}

// A start puts the main window's frame where the settings file says, and an
// exit saves that place: start after start, always on top or not, the window
// stays where it was.
TEST_F(DesktopWindowTest, StartsAndExitsKeepTheMainWindowsPlace)
{
    for (const char* onTop : {"0", "1"}) {
        SCOPED_TRACE(std::string("Always On Top=") + onTop);
        writeSettings(QByteArray("[Screen]\r\nXposit=200\r\nYposit=150\r\n[Panel]\r\nAlways On Top=") + onTop + "\r\n");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            QProcess& program = launchProgram();
            const QString window = x.waitForWindow("^Quorvelle$");
            ASSERT_FALSE(window.isEmpty());
            EXPECT_TRUE(QTest::qWaitFor([&] { return frame(window).topLeft() == QPoint(200, 150); }, 10000))
                << "the frame is at " << describe(frame(window)).toStdString();
            EXPECT_EQ(property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"), *onTop == '1');
            x.keys(window, {"alt+x"});
            ASSERT_TRUE(program.waitForFinished(20000));
            const auto ini = OpenProgramIni("tamberly.ini");
            EXPECT_EQ(ini->ReadInteger("Screen", "Xposit", -1), 200);
            EXPECT_EQ(ini->ReadInteger("Screen", "Yposit", -1), 150);
        }
    }
}

// Started with m, the program shows no window: whatever the choice of where
// it shows, its icon is in the tray, and a click on it brings the window.
TEST_F(DesktopWindowTest, AStartWithMLeavesTheTrayIconAsTheWayBack)
{
    const struct
    {
        const char* settings;
    } cases[] = {
        {"Show Tamber in=0\r\nWith /m Parameter Show in System Tray=0\r\n"},
        {"Show Tamber in=0\r\nWith /m Parameter Show in System Tray=1\r\n"},
        {"Show Tamber in=1\r\nWith /m Parameter Show in System Tray=0\r\n"},
        {"Show Tamber in=2\r\nWith /m Parameter Show in System Tray=0\r\n"},
        {"Show Tamber in=2\r\n"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.settings);
        writeSettings(QByteArray("[Config]\r\n") + t.settings);
        QProcess& program = x.launch(QStringLiteral(QUORVELLE_EXECUTABLE), {"-m"});
        EXPECT_FALSE(trayIcon().isEmpty()) << "the icon is in the tray";
        EXPECT_TRUE(x.waitForWindow("^Quorvelle$", 500).isEmpty()) << "no window shows";
        clickTray(1);
        const QString window = x.waitForWindow("^Quorvelle$");
        EXPECT_FALSE(window.isEmpty()) << "the tray's click brings the main window";
        program.kill();
        program.waitForFinished(10000);
    }
}

// The start-up warning about twenty [Folders] entries that lie on no drive
// is longer than the screen: the box stays inside the work area, its text
// scrolls, and its button closes it.
TEST_F(DesktopWindowTest, AStartUpWarningLongerThanTheScreenFitsTheWorkArea)
{
    for (int i = 0; i < 20; ++i) {
        env.setHostValue("Folders", QStringLiteral("Extra%1").arg(i),
                         QStringLiteral("/nikde/sdílené-projekty/velmi-dlouhá-cesta-ke-složce-%1/a-ještě-dál").arg(i));
    }
    QProcess& program = launchProgram();
    const QString box = x.waitForWindow("^Upozornění$");
    ASSERT_FALSE(box.isEmpty());
    expectInsideTheWorkArea(box);
    // Its button holds the focus.
    x.keys(box, {"space"});
    EXPECT_TRUE(x.waitForWindowGone("^Upozornění$"));
    EXPECT_FALSE(x.waitForWindow("^Quorvelle$").isEmpty()) << "the start goes on";
    program.kill();
}

// The program with a defragmentation running that it waits for; the tool
// runs until release() or for a minute.
class DesktopWaitTest : public DesktopWindowTest
{
protected:
    void startWait()
    {
        const QString tool = env.root() + "/defrag.sh";
        {
            QFile script(tool);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nn=0; while [ ! -e '" + releaseFile().toUtf8() +
                         "' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
            script.close();
            ASSERT_TRUE(
                script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        env.setHostValue("Programs", "mmc", tool);
        env.setHostValue("Host", "Platform", "NT");
        writeSettings("[Config]\r\nShow Tamber in=2\r\nMove to System Tray When Minimized=1\r\n"
                      "[Quorveling]\r\nWait for scandefrag terminations=1\r\n");
        program = &launchProgram();
        window = x.waitForWindow("^Quorvelle$");
        ASSERT_FALSE(window.isEmpty());
        x.keys(window, {"ctrl+d"});
        wait = x.waitForWindow("čeká se na konec");
        ASSERT_FALSE(wait.isEmpty()) << "the wait dialog shows";
    }

    QString releaseFile() const { return env.root() + "/release"; }
    void release() { QFile(releaseFile()).open(QIODevice::WriteOnly); }

    QProcess* program = nullptr;
    QString window;
    QString wait;
};

TEST_F(DesktopWaitTest, TheTrayMenuAnswersUnderTheWaitDialog)
{
    startWait();
    ASSERT_FALSE(HasFatalFailure());
    // Its last item, "Ukončit Quorvelle", ends the program.
    const qsizetype shown = visibleWindows().size();
    clickTray(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() > shown; }, 10000)) << "the menu opened";
    x.tool("xdotool", {"key", "--delay", "100", "Up", "Return"});
    const bool ended = program->waitForFinished(20000);
    release();
    EXPECT_TRUE(ended) << "the menu's exit ended the program";
}

TEST_F(DesktopWaitTest, NaPozadiMinimizesTheWholeProgramUntilTheWaitEnds)
{
    startWait();
    ASSERT_FALSE(HasFatalFailure());

    const QPoint before = position(window);
    // "Na pozadí" (after the action's choice and the two other buttons)
    // minimizes the program: the wait dialog goes as well.
    x.keys(wait, {"Tab", "Tab", "Tab", "space"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return iconic(window); }, 10000)) << "the main window is minimized";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !normal(wait); }, 10000)) << "the wait dialog goes with it";
    EXPECT_FALSE(trayIcon().isEmpty()) << "the way back stays in the tray";

    // The tool ends; the program comes back and the wait dialog goes.
    release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return normal(window); }, 20000))
        << "restored at the end of the wait: " << property(window, "WM_STATE").toStdString()
        << x.tool("xdotool", {"search", "--name", "Quorvelle"}).toStdString();
    EXPECT_TRUE(x.waitForWindowGone("čeká se na konec"));
    EXPECT_EQ(position(window), before) << "the main window comes back where it was";
    x.keys(window, {"alt+x"});
    EXPECT_TRUE(program->waitForFinished(20000));
}

// "Konec" from the tray while the console check runs: the console stays
// until the user has stopped the check and closed it, then the program ends
// (it never stays on without a window).
TEST_F(DesktopWindowTest, TheTrayExitDuringAConsoleCheckEndsOnceTheConsoleCloses)
{
    const QString tool = env.root() + "/chkdsk.sh";
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho Kontroluji...\nn=0; while [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    env.setHostValue("Programs", "chkdsk.exe", tool);
    env.setHostValue("Host", "Platform", "NT");
    writeSettings("[Config]\r\nShow Tamber in=2\r\n[Scan Tool]\r\nUse Internal=1\r\n");
    QProcess& program = launchProgram();
    const QString window = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(window.isEmpty());
    x.keys(window, {"ctrl+k"});
    const QString console = x.waitForWindow("^Výpis systému DOS$");
    ASSERT_FALSE(console.isEmpty()) << "the console check runs";

    // The tray menu's "Konec" (its last item).
    const qsizetype shown = visibleWindows().size();
    clickTray(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() > shown; }, 10000)) << "the menu opened";
    x.tool("xdotool", {"key", "--delay", "100", "Up", "Return"});
    EXPECT_TRUE(x.waitForWindowGone("^Quorvelle$")) << "the main window closes";
    EXPECT_FALSE(program.waitForFinished(500)) << "the console is still there to be read";
    EXPECT_FALSE(x.waitForWindow("^Výpis systému DOS$", 2000).isEmpty());

    // "Přerušit" (Escape), then "Zavřít".
    x.keys(console, {"Escape"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            x.keys(console, {"Tab", "space"});
            return x.waitForWindowGone("^Výpis systému DOS$", 500);
        },
        15000))
        << "the console closes once the check stopped";
    EXPECT_TRUE(program.waitForFinished(20000)) << "the program ends with its last window";
}

} // namespace
