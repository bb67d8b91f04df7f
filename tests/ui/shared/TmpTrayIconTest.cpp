/*
 * Tests TmpTrayIcon against the scripted tray state returned by Shell(). The tip follows Hint only
 * while ShowHint is on and the icon is added, and settings made while the icon is inactive are
 * sent with the next add. Balloons carry a truncated title and text and an icon flag, and only an
 * active icon shows them. Notifications passed to Shell().deliver reach the handlers, the popup
 * menu, or the balloon events. The fixture sets the host's BalloonTimeoutMin value, which the
 * time-out test depends on.
 */
#include "ui/shared/TmpTrayIcon.h"
#include "tests/support/TestEnv.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class TmpTrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override { env.setHostValue("Host", "BalloonTimeoutMin", "50"); }

    testsupport::TestEnv env;
    TmpTrayIcon icon;
};

TEST_F(TmpTrayIconTest, TipFollowsHintAndShowHintAndIsCutTo127Characters)
{
    icon.SetActive(true);
    icon.SetHint("C: 12 MB");
    EXPECT_EQ(icon.Shell().tip(), ""); // ShowHint is off
    icon.SetShowHint(true);
    EXPECT_EQ(icon.Shell().tip(), "C: 12 MB");

    // 200 'x' characters with "YZ" at indexes 126 and 127. Cutting to 127 characters keeps the Y
    // and drops the Z, so the tip must end in Y.
    const QString longHint = QString(200, QLatin1Char('x')).replace(126, 2, "YZ");
    icon.SetHint(longHint);
    EXPECT_EQ(icon.Shell().tip(), longHint.left(127));
    EXPECT_TRUE(icon.Shell().tip().endsWith("Y"));

    icon.SetShowHint(false);
    EXPECT_EQ(icon.Shell().tip(), "");
}

TEST_F(TmpTrayIconTest, ActivatingTwiceAddsOneIconAndChangesWhileInactiveGoInWithTheAdd)
{
    // Hint and ShowHint are set before the icon exists, so the tray has no tip until the icon is
    // added.
    icon.SetHint("tip");
    icon.SetShowHint(true);
    EXPECT_FALSE(icon.Shell().isAdded());
    EXPECT_EQ(icon.Shell().tip(), ""); // nothing reaches an icon that is not there

    icon.SetActive(true);
    icon.SetActive(true);
    EXPECT_TRUE(icon.Shell().isAdded());
    // The second activation does not add the icon again, and the tip set earlier arrives with the
    // first add.
    EXPECT_EQ(icon.Shell().addCount(), 1);
    EXPECT_EQ(icon.Shell().tip(), "tip");
    EXPECT_EQ(icon.Shell().callbackMessage(), TmpTrayIcon::kCallbackMessage);

    icon.SetActive(false);
    EXPECT_FALSE(icon.Shell().isAdded());
    // Each reactivation is a new add, so the count rises to 2.
    icon.SetActive(true);
    EXPECT_EQ(icon.Shell().addCount(), 2);
}

TEST_F(TmpTrayIconTest, BalloonCarriesTitleTextAndIconFlag)
{
    struct Case
    {
        TBalloonIcon kind;
        unsigned flag;
    };
    // Maps each balloon kind to the icon flag the tray is given. The 70-character title is cut to
    // 63 characters and the 300-character text to 255, in every case.
    const Case cases[] = {{btNone, 0},  {btInformation, 1}, {btWarning, 2},
                          {btError, 3}, {btSelfIcon, 4},    {btQuestion, 7}};
    icon.SetActive(true);
    for (const Case& t : cases) {
        SCOPED_TRACE(static_cast<int>(t.kind));
        icon.SetBalloonIcon(t.kind);
        icon.SetBalloonTitle(QString(70, QLatin1Char('T')));
        icon.SetBalloonHint(QString(300, QLatin1Char('h')));
        icon.ShowBalloon();
        EXPECT_EQ(icon.Shell().balloonIconFlags(), t.flag);
        EXPECT_EQ(icon.Shell().balloonTitle().size(), 63);
        EXPECT_EQ(icon.Shell().balloonText().size(), 255);
        EXPECT_TRUE(icon.Shell().isBalloonVisible());
    }
    // Every ShowBalloon counts, including repeats while a balloon is already visible, so six cases
    // give 6.
    EXPECT_EQ(icon.Shell().balloonCount(), 6);
    // Showing a balloon leaves the icon's tip as it was.
    icon.SetHint("tip");
    icon.SetShowHint(true);
    icon.ShowBalloon();
    EXPECT_EQ(icon.Shell().tip(), "tip");
}

TEST_F(TmpTrayIconTest, BalloonOnAnInactiveIconShowsNothing)
{
    icon.SetBalloonHint("text");
    // With no icon added, ShowBalloon reaches no tray at all.
    icon.ShowBalloon();
    EXPECT_EQ(icon.Shell().balloonCount(), 0);
    EXPECT_FALSE(icon.Shell().isBalloonVisible());
}

TEST_F(TmpTrayIconTest, BalloonEventsReachTheirHandlersWithoutATray)
{
    QStringList events;
    // Every handler receives the icon itself as the sender.
    icon.OnBalloonShow = [&](QObject* sender) {
        EXPECT_EQ(sender, &icon);
        events << "show";
    };
    icon.OnBalloonTimeout = [&](QObject*) { events << "timeout"; };
    icon.OnBalloonHide = [&](QObject*) { events << "hide"; };
    icon.OnBalloonClick = [&](QObject*) { events << "click"; };
    icon.SetActive(true);
    icon.SetBalloonHint("Testovací zpráva nástroje DiskWatcher.");
    icon.ShowBalloon();
    // Waits up to 5000 ms while processing events, until the time-out fires. The show notice must
    // come before the time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains("timeout"); }, 5000));
    EXPECT_EQ(events, (QStringList{"show", "timeout"}));
    EXPECT_FALSE(icon.Shell().isBalloonVisible());

    // A click on the balloon ends it without a time-out.
    events.clear();
    icon.ShowBalloon();
    // The click arrives directly, while the show notice is still queued. The processEvents below
    // delivers that queue, yet only "click" is recorded.
    icon.Shell().deliver(NIN_BALLOONUSERCLICK);
    // Its time-out is stopped, so no later event can come; the queued
    // "shown" notice sees that too.
    EXPECT_FALSE(icon.Shell().isBalloonVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList{"click"});

    // Removing the icon hides a balloon that is up.
    events.clear();
    icon.ShowBalloon();
    // Deactivating while a balloon is up ends it, and only a hide event follows.
    icon.SetActive(false);
    EXPECT_FALSE(icon.Shell().isBalloonVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList{"hide"});
}

TEST_F(TmpTrayIconTest, RightClickShowsThePopupMenuInsteadOfTheEvent)
{
    QStringList events;
    // Any button other than left is recorded as "wrong", so the event list also checks the button
    // that was passed.
    icon.OnClick = [&](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        events << (button == Qt::LeftButton ? "left" : "wrong");
    };
    icon.OnRightClick = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "right"; };
    icon.OnDblClick = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "double"; };
    icon.OnRightDblClick = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "rdouble"; };
    icon.SetActive(true);

    icon.Shell().deliver(WM_LBUTTONUP);
    icon.Shell().deliver(WM_RBUTTONUP);
    icon.Shell().deliver(WM_LBUTTONDBLCLK);
    icon.Shell().deliver(WM_RBUTTONDBLCLK);
    // A middle-button release has no handler and adds nothing to the list.
    icon.Shell().deliver(WM_MBUTTONUP);
    EXPECT_EQ(events, (QStringList{"left", "right", "double", "rdouble"}));

    events.clear();
    auto menu = std::make_unique<QMenu>();
    menu->addAction("Konec");
    bool aboutToShow = false;
    QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [&] { aboutToShow = true; });
    // With a popup menu set, a right-button release shows the menu and OnRightClick does not run.
    icon.SetPopupMenu(menu.get());
    icon.Shell().deliver(WM_RBUTTONUP);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(aboutToShow);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // A destroyed menu is forgotten: the right click reaches its event again.
    menu.reset();
    EXPECT_EQ(icon.PopupMenu(), nullptr);
    icon.Shell().deliver(WM_RBUTTONUP);
    EXPECT_EQ(events, QStringList{"right"});
}

TEST_F(TmpTrayIconTest, AHandlerThatThrowsDoesNotLeaveTheCallback)
{
    icon.OnClick = [](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        throw std::runtime_error("handler failed");
    };
    icon.SetActive(true);
    // An exception from a handler must not pass out of deliver, so the callback path contains it.
    EXPECT_NO_THROW(icon.Shell().deliver(WM_LBUTTONUP));
}

} // namespace
