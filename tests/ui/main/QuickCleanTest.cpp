// The quick clean from the main window, as a user runs it on drives holding
// junk files: the progress, the summary, cleaning everything or opening the
// result window; the junk groups of "vostrelly.ini"; the stage and progress
// handlers of the searches.

#include "core/Settings.h"
#include "engine/TDiskCleaner.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TreeWalker.h"
#include "platform/WinTypes.h"
#include "tests/support/FirefoxProfiles.h"
#include "tests/support/HostileTree.h"
#include "tests/support/StepClock.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/TInfoBox.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using testsupport::MessageBoxScript;
using testsupport::whenModal;

namespace {

// Sizes are in bytes, and the summary shows them in MB with one decimal: 1 MiB + 0.5 MiB + 0 + 1
// MiB gives "2,5 MB".
constexpr int MiB = 1024 * 1024;

// One row of the summary list: caption, size text and count text; the defaulted equality lets
// lists of rows be compared directly.
struct SummaryRow
{
    QString caption, size, count;
    bool operator==(const SummaryRow&) const = default;
};

// Lets gtest print rows readably in failure messages.
void PrintTo(const SummaryRow& row, std::ostream* out)
{
    *out << "{" << row.caption.toStdString() << ", " << row.size.toStdString() << ", " << row.count.toStdString()
         << "}";
}

class QuickCleanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The drives are added before the startup windows are made, so the drive list shows D: and
        // E:.
        env.addDrive('D', platform::DriveFixed, "DATA");
        env.addDrive('E', platform::DriveRemovable, "USB");
        windows = std::make_unique<StartupWindows>();
    }

    // Writes size bytes of filler to an environment path.
    void file(const QString& path, int size) { env.writeFile(path, QByteArray(size, 'j')); }

    // Junk of the default group "Odpadky" on D: and E:, and files it leaves.
    void seedJunk()
    {
        // The four junk files total 2,5 MB, of which 1,5 MB is on D:; the .log, .txt and .doc
        // files are left by the default quick clean.
        file("D:\\a.tmp", MiB);
        file("D:\\Work\\b.bak", MiB / 2);
        file("D:\\Work\\Deep\\c.old", 0);
        file("E:\\e.tmp", MiB);
        file("D:\\keep.log", 10);
        file("D:\\Work\\readme.txt", 5);
        file("D:\\Work\\report.doc", 5);
    }

    // D:\\Big with count empty junk files; its host path.
    QString bigJunkFolder(int count)
    {
        env.makeFolder("D:\\Big");
        const QString big = env.hostPath("D:\\Big");
        for (int i = 0; i < count; ++i) {
            // The files are empty, so the folder's cost lies in the number of files, not their
            // size.
            QFile junk(big + QStringLiteral("/junk%1.tmp").arg(i));
            EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
        }
        return big;
    }

    // Selects exactly the listed drives and deselects every other.
    void select(const QStringList& drives)
    {
        for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
            item->setSelected(drives.contains(item->text(0)));
        }
    }

    void writeGroups(const QByteArray& text)
    {
        // Writes the settings file with the given lines under the DiskCleanerTrashGroups section.
        env.writeFile("C:\\Program\\vostrelly.ini", "[DiskCleanerTrashGroups]\r\n" + text);
    }

    // Reads every top-level row of the summary, in order.
    static QList<SummaryRow> rows(TDiskCleanResults* summary)
    {
        QList<SummaryRow> result;
        for (int i = 0; i < summary->lvResults->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = summary->lvResults->topLevelItem(i);
            result.append({item->text(0), item->text(1), item->text(2)});
        }
        return result;
    }

    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

// A full run: a progress box titled for the group shows during the search, then the summary lists
// one group for both drives. A second clean is refused while the summary is open. The first no
// keeps the files and the yes deletes them.
TEST_F(QuickCleanTest, CleansTheJunkOfTheSelectedDrivesAfterTheSummary)
{
    seedJunk();
    select({"D:", "E:"});
    bool progressShown = false;
    QTimer watch;
    // A zero-interval timer samples the box on every event loop turn, because the click returns
    // only after the summary closes.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        progressShown =
            progressShown || (InfoBox->isVisible() && InfoBox->windowTitle() == "Quorvelle - [DiskCleaner / Odpadky]");
    });
    watch.start(0);
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        EXPECT_FALSE(InfoBox->isVisible());
        EXPECT_EQ(rows(summary), QList<SummaryRow>({{"Odpadky", "2,5 MB", "4"}}));
        EXPECT_EQ(summary->lbTotalSize->text(), "2,5 MB");
        EXPECT_TRUE(summary->BitBtn3->isEnabled());
        // The cleaner still exists while the summary is open.
        EXPECT_NE(MainForm->QuickCleaner, nullptr);
        // A second clean is refused while this one runs.
        {
            MessageBoxScript boxes;
            boxes.expect("Nástroj DiskCleaner již běží, nemohu spustit další instanci.");
            MainForm->rxsbVycistitClick();
            EXPECT_EQ(boxes.shown().first().caption, "Upozornění");
        }
        MessageBoxScript boxes;
        // Two answers in order: no to the first clean, then yes to the second.
        boxes.expect("Opravdu vyčistit?", platform::IDNO).expect("Opravdu vyčistit?", platform::IDYES);
        summary->BitBtn2->click();
        // After the no, the summary stays up and nothing is deleted.
        EXPECT_TRUE(summary->isVisible());
        EXPECT_TRUE(env.exists("D:\\a.tmp"));
        summary->BitBtn2->click();
    });
    MainForm->sbVycistit->click();
    EXPECT_TRUE(progressShown);
    // The cleaner is released once the clean ends.
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
    EXPECT_FALSE(InfoBox->isVisible());
    for (const char* gone : {"D:\\a.tmp", "D:\\Work\\b.bak", "D:\\Work\\Deep\\c.old", "E:\\e.tmp"}) {
        EXPECT_FALSE(env.exists(gone)) << gone;
    }
    for (const char* kept : {"D:\\keep.log", "D:\\Work\\readme.txt", "D:\\Work\\report.doc"}) {
        EXPECT_TRUE(env.exists(kept)) << kept;
    }
}

// A folder of the searched tree replaced by a link while the summary is
// open: the clean deletes the junk it found elsewhere and nothing the link
// leads to, though that folder holds files of the very same names.
TEST_F(QuickCleanTest, AFolderSwappedForALinkBeforeTheCleanIsNotFollowed)
{
    seedJunk();
    for (const char* name : {"C:\\Outside\\b.bak", "C:\\Outside\\Deep\\c.old", "C:\\Outside\\mine.txt"}) {
        env.writeFile(name, "precious");
    }
    // Records the outside folder's contents so they can be compared after the clean.
    const testsupport::OutsideWitness witness(env.hostPath("C:\\Outside"));
    select({"D:"});
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        EXPECT_EQ(rows(summary), QList<SummaryRow>({{"Odpadky", "1,5 MB", "3"}}));
        // The swap happens after the search, so the summary's rows still point into D:\Work.
        testsupport::swapFolderForLink(env.hostPath("D:\\Work"), env.hostPath("C:\\Outside"));
        MessageBoxScript boxes;
        boxes.expect("Opravdu vyčistit?", platform::IDYES);
        summary->BitBtn2->click();
    });
    MainForm->sbVycistit->click();
    EXPECT_FALSE(env.exists("D:\\a.tmp"));
    // Nothing in the linked-to folder changed, though it holds b.bak and Deep\c.old.
    EXPECT_EQ(witness.snapshot(), witness.before());
}

TEST_F(QuickCleanTest, CancelledSummaryDeletesNothing)
{
    seedJunk();
    select({"D:"});
    whenModal<TDiskCleanResults>([](TDiskCleanResults* summary) {
        EXPECT_EQ(rows(summary), QList<SummaryRow>({{"Odpadky", "1,5 MB", "3"}}));
        // Escape dismisses the summary without any confirmation.
        QTest::keyClick(summary, Qt::Key_Escape);
    });
    MainForm->mmVycistit->trigger();
    EXPECT_TRUE(env.exists("D:\\a.tmp"));
    EXPECT_TRUE(env.exists("D:\\Work\\b.bak"));
}

// ProcessTrashResults on a prepared cleaner: the read-only file is deleted, while the row of the
// vanished file and an unknown virtual row stay. The total falls to the 20 bytes of gone.tmp, and
// the virtual row's 3 is not counted.
TEST_F(QuickCleanTest, CleaningAllKeepsTheRowsOfFilesThatWereNotDeleted)
{
    file("D:\\a.tmp", 10);
    file("D:\\gone.tmp", 20);
    file("D:\\ro.tmp", 30);
    file("D:\\z.tmp", 40);
    ASSERT_TRUE(platform::setFileAttributes("D:\\ro.tmp", platform::faReadOnly));
    TDiskCleaner cleaner;
    // A single *.tmp group, so the four files give four rows.
    cleaner.AddMaskGroup("*.tmp", "", true);
    cleaner.Folders.Add("D:\\");
    cleaner.Execute();
    ASSERT_EQ(cleaner.Results.Count(), 4);
    // Vanishes between the search and the clean.
    QFile::remove(env.hostPath("D:\\gone.tmp"));
    // A virtual row of a kind the clean does not know stays as it is.
    cleaner.Results.AddEntry("?", "{?}", 3, clWindow, clWindowText, 0, false);
    // Per-file confirmation is turned on, with a handler that sets the answer to 2 for any file it
    // is asked about.
    cleaner.SetOnConfirmDelete([](TFileSearcher*, const QString&, quint8& answer) { answer = 2; });
    cleaner.SetConfirmDelete(true);

    whenModal<TDiskCleanResults>([](TDiskCleanResults* summary) {
        MessageBoxScript boxes;
        boxes.expect("Opravdu vyčistit?", platform::IDYES);
        summary->BitBtn2->click();
    });
    MainForm->ProcessTrashResults(&cleaner);
    // No file was confirmed one by one; the read-only one was reset and deleted.
    EXPECT_FALSE(env.exists("D:\\a.tmp"));
    EXPECT_FALSE(env.exists("D:\\ro.tmp"));
    EXPECT_FALSE(env.exists("D:\\z.tmp"));
    QStringList left;
    for (int i = 0; i < cleaner.Results.Count(); ++i) {
        left << cleaner.Results.Items(i)->FileName;
    }
    EXPECT_EQ(left, QStringList({"gone.tmp", "{?}"}));
    EXPECT_EQ(cleaner.Results.TotalSize(), 20);
}

// The Firefox row of the summary, while a Firefox holds the profile: the
// clean leaves the profile as it is, says so naming it, and keeps the row;
// once Firefox has ended the row cleans today's profile.
TEST_F(QuickCleanTest, TheFirefoxRowLeavesAProfileInUseAndNamesIt)
{
    // A profiles.ini naming one relative profile, so the browser row finds that profile folder.
    env.writeFile(testsupport::roamingFirefoxFolder() + "profiles.ini",
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n");
    const QString profile = "abc.default-release\\";
    const QString roaming = testsupport::roamingFirefoxFolder() + profile;
    testsupport::seedTodaysFirefoxProfile(env, profile);
    TDiskCleaner cleaner;
    // Only the browser item is searched, which gives exactly one row.
    cleaner.SetInclude(ciFF);
    cleaner.Execute();
    ASSERT_EQ(cleaner.Results.Count(), 1);
    // Runs one clean-all through the summary. When the profile is in use, a warning naming it is
    // expected after the confirmation, and every scripted box must be used.
    const auto cleanAll = [&](bool inUse) {
        MessageBoxScript boxes;
        boxes.expect("Opravdu vyčistit?", platform::IDYES);
        if (inUse) {
            boxes.expect("Profil „default-release“ prohlížeče Firefox právě používá spuštěný Firefox");
        }
        whenModal<TDiskCleanResults>(
            [&](TDiskCleanResults* summary) { QTest::mouseClick(summary->BitBtn2, Qt::LeftButton); });
        MainForm->ProcessTrashResults(&cleaner);
        EXPECT_EQ(boxes.pending(), 0);
        if (inUse) {
            EXPECT_EQ(boxes.shown().last().caption, "Upozornění");
        }
    };
    {
        // Holds the profile's lock for this scope.
        testsupport::ProfileLock running(env.hostPath(roaming).toLocal8Bit());
        ASSERT_TRUE(running.held());
        cleanAll(true);
    }
    EXPECT_TRUE(env.exists(roaming + "cookies.sqlite"));
    EXPECT_TRUE(env.exists(testsupport::localFirefoxFolder() + profile + "cache2\\index"));
    ASSERT_EQ(cleaner.Results.Count(), 1) << "the row stays";

    // With the lock released, the same row now cleans and is removed.
    cleanAll(false);
    EXPECT_EQ(cleaner.Results.Count(), 0);
    EXPECT_FALSE(env.exists(roaming + "cookies.sqlite"));
    EXPECT_FALSE(env.exists(testsupport::localFirefoxFolder() + profile + "cache2\\index"));
    for (const QString& kept : testsupport::keptFirefoxFiles(profile)) {
        EXPECT_TRUE(env.exists(kept)) << kept.toStdString();
    }
}

// Opening the details from the summary shows TCleanResult in search mode 0 at safety level 0. The
// found files are sorted in group order, with one legend label per group that took part.
TEST_F(QuickCleanTest, DetailsOpenTheResultWindowSortedByGroupAtLevelZero)
{
    // Groups 0 (*.log) and 1 (*.tmp) are in the quick search and group 2 (*.bak) is not, so b.bak
    // is never found.
    writeGroups("TrashGroup0_title=Logy\r\nTrashGroup0_color=32768\r\nTrashGroup0_include=*.log\r\n"
                "TrashGroup0_selected=0\r\nTrashGroup0_quicksearch=1\r\n"
                "TrashGroup1_title=Dočasné\r\nTrashGroup1_color=255\r\nTrashGroup1_include=*.tmp\r\n"
                "TrashGroup1_quicksearch=1\r\n"
                "TrashGroup2_title=Zálohy\r\nTrashGroup2_include=*.bak\r\nTrashGroup2_selected=1\r\n"
                "TrashGroup2_quicksearch=0\r\n");
    seedJunk();
    select({"D:"});
    // The 10 bytes of keep.log round to "0,0 MB".
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        // Every quick-search group takes part, whatever its stored selection.
        EXPECT_EQ(rows(summary), QList<SummaryRow>({{"Logy", "0,0 MB", "1"}, {"Dočasné", "1,0 MB", "1"}}));
        // BitBtn3 opens the detailed result window instead of cleaning.
        summary->BitBtn3->click();
    });
    whenModal<TCleanResult>([&](TCleanResult* window) {
        EXPECT_EQ(window->SearchMode, 0);
        EXPECT_EQ(window->GetSafetyLevel(), 0);
        EXPECT_EQ(window->lbSafetyLight->text(), "Bez omezení");
        const QAbstractItemModel* model = window->ListView1->model();
        ASSERT_EQ(model->rowCount(), 2);
        // keep.log from group 0 comes before a.tmp from group 1.
        EXPECT_EQ(model->index(0, rcName).data().toString(), "keep.log");
        EXPECT_EQ(model->index(1, rcName).data().toString(), "a.tmp");
        QStringList legend;
        for (QLabel* label : window->sbLegenda->widget()->findChildren<QLabel*>()) {
            legend << label->text();
        }
        EXPECT_EQ(legend, QStringList({"Logy", "Dočasné"}));
        // The window is ended with 2, and the checks below show that nothing was deleted.
        window->done(2);
    });
    MainForm->pmVycistit->trigger();
    EXPECT_TRUE(env.exists("D:\\keep.log"));
    EXPECT_TRUE(env.exists("D:\\a.tmp"));
    EXPECT_TRUE(env.exists("D:\\Work\\b.bak"));
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
}

// A group exists but none has quicksearch set, so the command shows an error box before any
// progress and searches nothing.
TEST_F(QuickCleanTest, WithoutQuickSearchGroupsNothingIsSearched)
{
    writeGroups("TrashGroup0_title=Odpadky\r\nTrashGroup0_include=*.tmp\r\nTrashGroup0_selected=1\r\n");
    seedJunk();
    select({"D:"});
    testsupport::ModalGuard<TDiskCleanResults> noSummary;
    bool progressShown = false;
    // Any title change on the box would mean a progress showing had begun.
    QObject::connect(InfoBox, &QDialog::windowTitleChanged, InfoBox, [&] { progressShown = true; });
    MessageBoxScript boxes;
    boxes.expect("Nejsou vybrány žádné skupiny pro rychlé čístění. Vyberte požadované skupiny v nástroji "
                 "DiskCleaner.");
    MainForm->sbVycistit->click();
    EXPECT_EQ(boxes.shown().first().caption, "Chyba");
    EXPECT_EQ(boxes.shown().first().flags, unsigned(platform::MB_OK | platform::MB_ICONERROR));
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(env.exists("D:\\a.tmp"));
}

TEST_F(QuickCleanTest, AbortDuringTheSearchShowsNoSummaryAndDeletesNothing)
{
    seedJunk();
    // Forty extra folders keep the search running long enough for the timer to press abort.
    for (int i = 0; i < 40; ++i) {
        file(QStringLiteral("D:\\Tree\\F%1\\x.tmp").arg(i), 1);
    }
    select({"D:"});
    testsupport::ModalGuard<TDiskCleanResults> noSummary;
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDYES);
    // The user presses "Přerušit" as soon as the search allows it.
    QTimer press;
    // Checked on every loop turn; the click happens once, as soon as the button is enabled, and
    // the scripted yes confirms it.
    QObject::connect(&press, &QTimer::timeout, &press, [&] {
        if (InfoBox->isVisible() && InfoBox->Button1->isEnabled()) {
            press.stop();
            InfoBox->Button1->click();
        }
    });
    press.start(0);
    MainForm->sbVycistit->click();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_TRUE(env.exists("D:\\a.tmp"));
    EXPECT_TRUE(env.exists("D:\\Tree\\F0\\x.tmp"));
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
}

// One folder of many junk files, held while it is read (as a slow disk
// holds it): the window processes its events meanwhile, "Přerušit" is
// honoured there, and nothing is shown or deleted.
TEST_F(QuickCleanTest, PrerusitIsHonouredWhileOneBigFolderIsRead)
{
    constexpr int kFiles = 20000;
    const QString big = bigJunkFolder(kFiles);
    std::atomic<bool> reading{false};
    std::atomic<bool> held{true};
    // The hook is consulted for each folder read. For the big folder it marks that reading began
    // and returns held, which keeps that read waiting while held is true.
    platform::setFolderHangHook([&](const QString& hostPath) {
        if (hostPath != big) {
            return false;
        }
        reading = true;
        return held.load();
    });
    select({"D:"});
    testsupport::ModalGuard<TDiskCleanResults> noSummary;
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDYES);
    int eventsWhileReading = 0;
    bool pressed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (!reading || !InfoBox->isVisible()) {
            return;
        }
        // After three timer turns during the held read, the button is clicked, the hold is
        // released and the hook is replaced by one that never holds.
        if (++eventsWhileReading >= 3 && !pressed && InfoBox->Button1->isEnabled()) {
            pressed = true;
            QTest::mouseClick(InfoBox->Button1, Qt::LeftButton);
            held = false;
            platform::setFolderHangHook([](const QString&) { return false; });
        }
    });
    user.start(0);
    QTest::mouseClick(MainForm->sbVycistit, Qt::LeftButton);
    // Cleared after the run so later tests read folders normally.
    platform::setFolderHangHook(nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_GE(eventsWhileReading, 3);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
    EXPECT_TRUE(env.exists("D:\\Big\\junk0.tmp"));
}

// The rows of one folder of many junk files are made off the window's
// thread and come in while the window processes its events; "Přerušit"
// ends them there, and nothing is shown or deleted.
TEST_F(QuickCleanTest, PrerusitIsHonouredWhileTheRowsOfOneBigFolderComeIn)
{
    constexpr int kFiles = 20000;
    bigJunkFolder(kFiles);
    select({"D:"});
    testsupport::ModalGuard<TDiskCleanResults> noSummary;
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDYES);
    // From the rows' stage on, a clock that has moved on at every look, so
    // the window lets its events through at every step however fast the
    // machine makes the rows.
    testsupport::StepClock stepping;
    // Emplaced only once the rows' stage shows, so the earlier stages run on the real clock.
    std::optional<platform::ScopedClock> clock;
    int turnsWithSomeRows = 0;
    int rowsAtTheEnd = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (!MainForm->QuickCleaner || !InfoBox->isVisible()) {
            return;
        }
        if (!clock && InfoBox->Label1->text() == QStringLiteral("Načítám soubory...")) {
            // The stepping clock starts from the real current time, so time never goes backwards.
            stepping.now = platform::nowMs();
            clock.emplace(stepping);
        }
        const int rows = MainForm->QuickCleaner->Results.Count();
        rowsAtTheEnd = rows;
        // Abort is clicked on the second turn that sees some, but not all, of the 20000 rows.
        if (rows > 0 && rows < kFiles && ++turnsWithSomeRows == 2) {
            QTest::mouseClick(InfoBox->Button1, Qt::LeftButton);
        }
    });
    user.start(0);
    QTest::mouseClick(MainForm->sbVycistit, Qt::LeftButton);
    // The real clock is restored before the checks.
    clock.reset();
    EXPECT_GE(turnsWithSomeRows, 2);
    // Fewer rows than files were made, so the abort cut the rows short.
    EXPECT_LT(rowsAtTheEnd, kFiles);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
    EXPECT_TRUE(env.exists("D:\\Big\\junk0.tmp"));
}

// The button, both menu commands and a double-click (with the double-click action set to clean)
// each bring up one summary. With no drive selected, the button shows none and deletes nothing.
TEST_F(QuickCleanTest, EveryCleanCommandStartsTheQuickClean)
{
    file("D:\\a.tmp", 1);
    settings().setText(Setting::DoubleClickAction, DoubleClickAction::Clean);
    const std::function<void()> commands[] = {
        [] { MainForm->sbVycistit->click(); },
        [] { MainForm->mmVycistit->trigger(); },
        [] { MainForm->pmVycistit->trigger(); },
        [] { MainForm->ListBox1DblClick(); },
    };
    for (const auto& command : commands) {
        select({"D:"});
        int summaries = 0;
        whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
            ++summaries;
            // Each summary is closed with BitBtn1, and the counter confirms one summary per
            // command.
            summary->BitBtn1->click();
        });
        command();
        EXPECT_EQ(summaries, 1);
    }
    // Without a selected drive nothing happens.
    select({});
    // ModalGuard covers a summary that must not appear.
    testsupport::ModalGuard<TDiskCleanResults> noSummary;
    MainForm->sbVycistit->click();
    EXPECT_TRUE(env.exists("D:\\a.tmp"));
}

TEST_F(QuickCleanTest, TrashGroupsComeFromTheSettingsFileOrTheDefaults)
{
    TDiskCleaner cleaner;
    // Without a settings file the result is 0 and the three default groups are added.
    EXPECT_EQ(MainForm->ReadTrashGroups(&cleaner), 0);
    ASSERT_EQ(cleaner.GetGroupCount(), 3);
    EXPECT_EQ(cleaner.GetIncludeGroup(0)->Name, "Odpadky");
    EXPECT_EQ(cleaner.GetIncludeGroup(1)->Name, "Soubory \"čti mě\"");
    EXPECT_EQ(cleaner.GetIncludeGroup(2)->Name, "Logy");

    // A missing title leaves one index out; the list goes on after it.
    writeGroups("TrashGroup0_title=Jedna\r\nTrashGroup0_include=*.a;*.b\r\nTrashGroup0_exclude=x.a\r\n"
                "TrashGroup2_title=Tři\r\n");
    EXPECT_EQ(MainForm->ReadTrashGroups(&cleaner), 2);
    ASSERT_EQ(cleaner.GetGroupCount(), 2);
    EXPECT_EQ(cleaner.GetIncludeGroup(1)->Name, "Tři");
    // Keys left unset give clWindowText, enabled and no quick search, and the include and exclude
    // lists split at semicolons.
    const TMaskItem* group = cleaner.GetIncludeGroup(0);
    EXPECT_EQ(group->Name, "Jedna");
    EXPECT_EQ(group->Color, clWindowText);
    EXPECT_TRUE(group->Enabled);
    EXPECT_FALSE(group->QuickSearch);
    EXPECT_EQ(group->Masks, QStringList({"*.a", "*.b"}));
    EXPECT_EQ(cleaner.GetExcludeGroup(0)->Masks, QStringList({"x.a"}));
}

// Drives the box through the searcher's stage and progress handlers. Each stage sets the first
// line, the abort button and the bar, and stages 2 and up clear the second line. Progress sets the
// bar and shortens long paths with an ellipsis, and an aborted box stops the searcher.
TEST_F(QuickCleanTest, StageAndProgressDriveTheProgressBox)
{
    // The box is shown with empty lines and no maximum, ready for the stage handler.
    InfoBox->ShowInfo(MainForm, "test", "", "", false, 0, true, false, true);
    TFileSearcher searcher;
    const struct
    {
        quint8 stage;
        const char* text1;
        bool abort;
        bool bar;
    } stages[] = {
        {0, "Procházím adresáře...", true, false},
        {1, "Načítám soubory...", true, true},
        {2, "Získávám obsah odpadkových košů...", false, false},
        {3, "Načítám informace prohlížeče Internet Explorer...", false, false},
        {4, "Načítám informace prohlížeče Firefox...", false, false},
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(s.stage);
        InfoBox->SetText2("old");
        // The count 17 comes with the stage; stage 1 uses it as the bar's maximum and starts the
        // bar at 0.
        MainForm->FileSearchOnStage(&searcher, s.stage, 17);
        EXPECT_EQ(InfoBox->Label1->text(), QString::fromUtf8(s.text1));
        EXPECT_EQ(InfoBox->Button1->isEnabled(), s.abort);
        EXPECT_EQ(InfoBox->Progress->isVisibleTo(InfoBox), s.bar);
        EXPECT_EQ(InfoBox->Label2->text(), s.stage >= 2 ? "" : "old");
        if (s.stage == 1) {
            EXPECT_EQ(InfoBox->Progress->maximum(), 17);
            EXPECT_EQ(InfoBox->Progress->value(), 0);
        }
    }
    // Stage 9 is not in the table, so the first line keeps the stage 4 text.
    MainForm->FileSearchOnStage(&searcher, 9, 0);
    EXPECT_EQ(InfoBox->Label1->text(), "Načítám informace prohlížeče Firefox...");

    MainForm->FileSearchOnStage(&searcher, 1, 100);
    // Twelve repeated folder names make the path too wide for the label.
    const QString longPath = "D:\\" + QString("Velmi dlouhá složka\\").repeated(12) + "soubor.tmp";
    MainForm->FileSearchOnProgress(&searcher, 1, 42, longPath);
    EXPECT_EQ(InfoBox->Progress->value(), 42);
    EXPECT_TRUE(InfoBox->Label2->text().contains("..."));
    // The shortened text fits the label, as measured with the second line's metrics.
    EXPECT_LE(InfoBox->GetText2Canvas().horizontalAdvance(InfoBox->Label2->text()), InfoBox->Label2->width());
    EXPECT_FALSE(searcher.Stopped);

    MainForm->FileSearchOnStage(&searcher, 0, -1);
    MainForm->FileSearchOnProgress(&searcher, 0, 0, "D:\\");
    // Progress at position 0 in stage 0 shows a fixed waiting text instead of the path.
    EXPECT_EQ(InfoBox->Label2->text(), "Moment prosím...");
    // Aborted is set by hand, so the next progress call stops the searcher.
    InfoBox->Aborted = true;
    MainForm->FileSearchOnProgress(&searcher, 0, -1, "D:\\x\\");
    EXPECT_TRUE(searcher.Stopped);
    InfoBox->hide();
}

} // namespace
