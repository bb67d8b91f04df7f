/*
 * Runs the whole watcher through WatcherFixture's main window and checks how a low-space check
 * warns. A warning can be a tray icon with a balloon, the watcher window brought forward, or a
 * mailslot message to listed computers. Settings are written to the ini file before start(), which
 * also runs the first check; later checks are forced with CheckNow. The tray icon's shell side
 * records balloons and takes synthetic notifications, and MailslotReceiver collects what would go
 * out on the network.
 */
#include "platform/Mailslot.h"
#include "platform/TextCodec.h"
#include "platform/ui/NotifyIcon.h"
#include "tests/support/MailslotReceiver.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/ui/watcher/WatcherFixture.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TmpTrayIcon.h"

#include <QListWidget>

using namespace platform;

namespace {

class LowSpaceWarningTest : public WatcherFixture
{
protected:
    // The tray icon's shell side, which counts and records balloons and can be fed icon messages.
    NotifyIconWindow& balloonIcon() const { return MainForm->tiDiskWatcher->Shell(); }

    testsupport::MessageBoxScript boxes; // no box may show
};

TEST_F(LowSpaceWarningTest, PerDriveSettingsWarnOnlyForTheWatchedDriveAndAtEveryCheck)
{
    // C: is below its 100 % but not watched; D: is watched at 0 %.
    writeSettings("[Global]\r\nGlobalWatchSettings=0\r\n"
                  "[Disk3]\r\nWatchLow=0\r\nWatchLowValue=100\r\n"
                  "[Disk4]\r\nWatchLow=1\r\nWatchLowValue=0\r\n");
    start();
    EXPECT_TRUE(list().Timer()->isActive());
    // The file sets no interval, so the default index gives 15 minutes, here in milliseconds.
    EXPECT_EQ(list().Timer()->interval(), 15 * 60000);
    // The first status bar panel reads DW with watching on.
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), "DW");

    list().CheckNow();
    // At a 0 % threshold a ready drive always has enough room, so no icon appears.
    EXPECT_FALSE(MainForm->tiDiskWatcher->Active()) << "a ready drive is never low at 0 %";

    // A watched drive that is not ready counts as low, which makes D: low even at 0 %.
    makeDriveDNotReady();
    list().CheckNow();
    EXPECT_TRUE(MainForm->tiDiskWatcher->Active());
    EXPECT_EQ(balloonIcon().balloonCount(), 1);
    list().CheckNow();
    EXPECT_EQ(balloonIcon().balloonCount(), 2) << "a drive that stays low is reported again";
    // DiskWatcher is the global pointer to the watcher window. It stays null because bringing the
    // window forward is off.
    EXPECT_FALSE(DiskWatcher) << "the foreground warning is off by default";
}

TEST_F(LowSpaceWarningTest, AllThreeWaysRunInTheirOrder)
{
    testsupport::MailslotReceiver receiver(env);
    writeSettings("[Global]\r\nWatchLow=1\r\nWatchLowValue=100\r\n"
                  "Warn to foreground=1\r\nWarn popup balloon=1\r\nWarn send message=1\r\n"
                  "Use standard channel=0\r\nChannel=Ops\r\nWarn send to=PC1\r\n");
    // When the message goes out, the window and the balloon are already there.
    bool windowFirst = false;
    // -1 marks that the resolver was never called.
    int balloonsBefore = -1;
    // The resolver runs when the message is addressed, so it captures the window and balloon state
    // at that moment. Only PC1 resolves.
    const MailslotResolver previous = setMailslotResolver([&](const QString& name) -> std::optional<quint32> {
        windowFirst = DiskWatcher && DiskWatcher->isVisible();
        balloonsBefore = balloonIcon().balloonCount();
        return name == "PC1" ? std::optional<quint32>(0x7F000001) : std::nullopt;
    });
    start(); // the settings window runs the first check
    // The lambda holds references to this test's locals, so the previous resolver is put back
    // right after start().
    setMailslotResolver(previous);

    ASSERT_TRUE(DiskWatcher);
    EXPECT_TRUE(DiskWatcher->isVisible());
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(DiskWatcher->SelectedIndex(), 0);
    // The timer stays stopped as long as the window is open; closing the window re-arms it further
    // down.
    EXPECT_FALSE(list().Timer()->isActive()) << "the timer rests while the watcher window shows";

    EXPECT_TRUE(MainForm->tiDiskWatcher->Active());
    EXPECT_EQ(balloonIcon().balloonTitle(), "Quorvelle - [DiskWatcher]");
    // Each "\n\r" in the stored text becomes one line break on the desktop, so the two pairs give
    // one blank line between the sentences.
    EXPECT_EQ(balloonIcon().balloonText(), "UPOZORNĚNÍ: Některé jednotky mají málo volného místa.\n\r\n\r"
                                           "Klepnutím na tuto bublinu se dozvíte více.");
    EXPECT_EQ(balloonIcon().shownBalloonText(), "UPOZORNĚNÍ: Některé jednotky mají málo volného místa.\n\n"
                                                "Klepnutím na tuto bublinu se dozvíte více.")
        << "the desktop gets a blank line, not a leading blank";
    // The warning balloon uses icon flag 2; the watcher's balloon test uses 1.
    EXPECT_EQ(balloonIcon().balloonIconFlags(), 2u);
    EXPECT_EQ(balloonIcon().tip(), "DiskWatcher: Některé jednotky mají málo volného místa!");

    EXPECT_TRUE(windowFirst);
    // One balloon was already up when the message left. The order is therefore window, balloon,
    // message.
    EXPECT_EQ(balloonsBefore, 1);
    const std::optional<testsupport::MailslotDatagram> d = receiver.next();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->mailslotName, "\\MAILSLOT\\Ops");
    // Layout: this computer's name, the recipient, a 0x01 byte, the sender name, the recipient
    // again, then the text in Windows-1250 ending in NUL. The text itself names this computer.
    EXPECT_EQ(d->message,
              RawBytes("TESTPC\0PC1\0\1DiskWatcher\0PC1\0") +
                  toWindows1250("Quorvelle - [DiskWatcher]: UPOZORNĚNÍ: Některé jednotky na počítači <TESTPC> "
                                "obsahují málo volného místa.") +
                  QByteArray(1, '\0'));

    // Closing the watcher window takes the icon away and re-arms the timer.
    DiskWatcher->close();
    // The window is gone only once pending deletions have run, so DiskWatcher is checked after
    // flushDeletes.
    flushDeletes();
    EXPECT_FALSE(DiskWatcher);
    EXPECT_FALSE(MainForm->tiDiskWatcher->Active());
    EXPECT_TRUE(list().Timer()->isActive());
}

TEST_F(LowSpaceWarningTest, TheBalloonAndTheIconOpenTheWatcherOnTheFirstDrive)
{
    writeSettings("[Global]\r\nWatchLow=1\r\nWatchLowValue=100\r\n");
    start();
    ASSERT_TRUE(balloonIcon().isBalloonVisible()) << "the first check runs at start-up";
    EXPECT_FALSE(DiskWatcher);

    // The balloon's time-out does nothing; the icon stays.
    balloonIcon().deliver(NIN_BALLOONTIMEOUT);
    EXPECT_FALSE(DiskWatcher);
    EXPECT_TRUE(MainForm->tiDiskWatcher->Active());

    // Clicking the balloon opens the watcher window.
    balloonIcon().deliver(NIN_BALLOONUSERCLICK);
    ASSERT_TRUE(DiskWatcher);
    EXPECT_TRUE(DiskWatcher->isVisible());

    DiskWatcher->clbDiskList->setCurrentRow(1);
    ASSERT_EQ(DiskWatcher->SelectedIndex(), 1);
    // A click on the icon itself moves the open window back to the first drive, undoing the row
    // picked by hand.
    balloonIcon().deliver(WM_LBUTTONUP);
    EXPECT_EQ(DiskWatcher->SelectedIndex(), 0);
    EXPECT_EQ(DiskWatcher->clbDiskList->currentRow(), 0);
}

TEST_F(LowSpaceWarningTest, AnEmptyRecipientsLineSendsNothing)
{
    testsupport::MailslotReceiver receiver(env);
    testsupport::LoopbackResolver resolver;
    writeSettings("[Global]\r\nWatchLow=1\r\nWatchLowValue=100\r\n"
                  "Warn popup balloon=0\r\nWarn send message=1\r\nWarn send to=\r\n");
    start();
    list().CheckNow();
    EXPECT_TRUE(receiver.drain().isEmpty());
    EXPECT_TRUE(resolver.asked().isEmpty());
    // With the balloon off, a low drive puts up no icon either.
    EXPECT_FALSE(MainForm->tiDiskWatcher->Active());
}

} // namespace
