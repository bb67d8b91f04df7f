// The Internet-cache window over a seeded URL cache: opening it from the main
// window, the listing and its filters, the selection commands, deleting the
// chosen entries, opening a cached file, re-reading, the store's folders and
// its files at close.

#include "ui/cleaner/TICacheClean.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/UrlCache.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/StepClock.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "tests/ui/cleaner/ICacheFixtures.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TConfig.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/hh.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace platform;
using icachetest::CacheSeed;

namespace {

// Root under which the seeded entries' cached files lie; it ends in a backslash so file names are
// appended directly.
const QString kCacheFolder = QStringLiteral("C:\\Users\\test\\Temporary Internet Files\\");
// Only the last part of the confirmation text (the first test shows the full text), so a scripted
// expectation here is matched against part of what the box shows.
const QString kStart = QStringLiteral("Spustit nástroj RuzuzariDerar Ozevare?");
const QString kAbortQuestion = QStringLiteral("Opravdu si přejete přerušit prováděnou akci ?");

// The user presses "Přerušit" in the progress box once, as soon as inLoop()
// holds while the box shows (the answer to its question is the test's). The
// clock has moved on at every look, so a loop pumps at each turn however
// fast the machine runs it: the press can land only inside a loop that pumps.
class PrerusitPress
{
public:
    // An interval of 0 makes the timer fire on every turn of any event loop that runs, including
    // loops pumped by the code under test.
    explicit PrerusitPress(std::function<bool()> inLoop) : m_inLoop(std::move(inLoop))
    {
        m_user.setInterval(0);
        QObject::connect(&m_user, &QTimer::timeout, [this] {
            // The checks let at most one press happen: the box must be showing and not already
            // aborted, no press made yet, and the test's condition true.
            if (!InfoBox->isVisible() || InfoBox->Aborted || m_presses > 0 || !m_inLoop()) {
                return;
            }
            ++m_presses;
            QTest::mouseClick(InfoBox->Button1, Qt::LeftButton);
        });
        m_user.start();
    }
    int presses() const { return m_presses; }

private:
    std::function<bool()> m_inLoop;
    int m_presses = 0;
    QTimer m_user;
    // Declared before m_clock, so the stepping clock is built first and outlives the ScopedClock
    // that refers to it.
    testsupport::StepClock m_stepping{31, 1'000'000};
    platform::ScopedClock m_clock{m_stepping};
};

class ICacheCleanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the two file entries get real cached files; the cookie and history entries have
        // none.
        env.writeFile(kCacheFolder + "X1\\index[1].htm", "<html>");
        env.writeFile(kCacheFolder + "X2\\a[1].gif", "GIF89a");
        // In each seed the last field marks an entry as locked; the deletion test still deletes
        // that locked cookie.
        seeds = {
            {"http://www.example.com/index.html", 12345, kCacheFolder + "X1\\index[1].htm", false},
            {"Cookie:test@www.example.com/", 120, {}, false},
            {"Visited: test@http://www.example.com/", 0, {}, false},
            {"http://cdn.example.com/a.gif", 2048576, kCacheFolder + "X2\\a[1].gif", false},
            {"Cookie:test@shop.example.com/", 80, {}, true},
        };
    }

    void TearDown() override
    {
        // ICacheClean turns null once its window is deleted, so only a window that is still open
        // is deleted here.
        if (ICacheClean) {
            delete ICacheClean.data();
        }
    }

    // Starts the program's windows and opens the cache window as the main
    // window's command does, answering its question with Yes.
    TICacheClean* open()
    {
        // The cache is seeded at opening time, so a test may change seeds before it opens.
        icachetest::seedCache(env, seeds);
        // The program windows are made only once, so a second open() in a test reuses them.
        if (!windows) {
            windows = std::make_unique<StartupWindows>();
        }
        testsupport::MessageBoxScript script;
        script.expect(kStart, IDYES);
        MainForm->InternetCacheCleaner1Click();
        // Nothing pending means the question was shown and answered Yes.
        EXPECT_EQ(script.pending(), 0);
        if (ICacheClean) {
            // The tester is attached only after the window exists and checks the list model's
            // consistency for the rest of the test.
            tester = std::make_unique<QAbstractItemModelTester>(ICacheClean->CacheListView->model());
        }
        return ICacheClean;
    }

    QAbstractItemModel* model() const { return ICacheClean->CacheListView->model(); }

    QStringList row(int r) const
    {
        QStringList texts;
        for (int c = 0; c < model()->columnCount(); ++c) {
            texts << model()->index(r, c).data().toString();
        }
        return texts;
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < model()->rowCount(); ++r) {
            texts << model()->index(r, c).data().toString();
        }
        return texts;
    }

    QString panel(int index) const { return ICacheClean->StatusBar->panelText(index); }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : ICacheClean->CacheListView->selectionModel()->selectedRows()) {
            rows << index.row();
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Replaces the selection with whole rows; an empty list clears it.
    void select(const QList<int>& rows) const
    {
        QItemSelectionModel* selection = ICacheClean->CacheListView->selectionModel();
        selection->clearSelection();
        for (int r : rows) {
            selection->select(model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Runs the deletions queued with deleteLater now, so that a closed window's pointer is null
    // when it is checked.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool storeFileIn(const QString& folder) const
    {
        // The store counts as present only when both of its files are in the folder.
        return platform::fileExists(folder + "mossbrini.tmp") && platform::fileExists(folder + "mossbrind.tmp");
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    QList<CacheSeed> seeds;
    std::unique_ptr<StartupWindows> windows;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ICacheCleanTest, OpensAfterTheQuestionAndListsTheCache)
{
    // Seeded and started by hand, so that the first question can be answered No.
    icachetest::seedCache(env, seeds);
    windows = std::make_unique<StartupWindows>();
    {
        testsupport::MessageBoxScript script;
        script.expect(kStart, IDNO);
        MainForm->InternetCacheCleaner1Click();
        EXPECT_EQ(script.shown().value(0).caption, "Potvrzení");
        EXPECT_EQ(script.shown().value(0).text,
                  "V závislosti na obsahu cache může být spuštění RuzuzariDerar Ozevareu časově náročné.\n\n" + kStart);
    }
    EXPECT_TRUE(ICacheClean.isNull()) << "No opens nothing";

    ASSERT_TRUE(open());
    EXPECT_TRUE(ICacheClean->isVisible());
    EXPECT_EQ(ICacheClean->windowTitle(), "Quorvelle - [RuzuzariDerar Ozevare (1.0)]");
    EXPECT_TRUE(ICacheClean->CacheLoaded);
    // Only the first entry's time is its modification; the walk gives the others' synchronization.
    ASSERT_EQ(model()->rowCount(), 5);
    const QStringList expected[] = {
        {"Soubor", "www.example.com/index.html", "12\u00a0345", "01.05.2024"},
        {"Cookie", "www.example.com/", "120", "02.05.2024"},
        {"Historie", "http://www.example.com/", "0", "02.05.2024"},
        {"Soubor", "cdn.example.com/a.gif", "2\u00a0048\u00a0576", "02.05.2024"},
        {"Cookie", "shop.example.com/", "80", "02.05.2024"},
    };
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row(r), expected[r]) << r;
    }
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), "Soubor");
    // The size column is right-aligned.
    EXPECT_EQ(model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    const QStringList status = {panel(0), panel(1), panel(2), panel(3)};
    // The panels give the state, the count in the cache, the count shown and the count selected.
    EXPECT_EQ(status, (QStringList{"Cache načtena", "Záznamů v cache: 5", "Zobrazeno: 5", "Vybraných: 0"}));
    EXPECT_TRUE(ICacheClean->BitBtn4->isEnabled());
    // By default the store lies in C:\Program\.
    EXPECT_TRUE(storeFileIn("C:\\Program\\"));

    // While the window exists the command shows it without asking again.
    testsupport::MessageBoxScript none;
    // A second command while the window exists shows no box at all.
    MainForm->InternetCacheCleaner1Click();
    EXPECT_TRUE(none.shown().isEmpty());
}

TEST_F(ICacheCleanTest, KindFiltersAndSelectionCommands)
{
    ASSERT_TRUE(open());
    // With these two boxes unchecked only the two cookies are listed; the cache count still counts
    // all five.
    ICacheClean->CheckBox1->setChecked(false);
    ICacheClean->CheckBox3->setChecked(false);
    ICacheClean->BitBtn2->click();
    EXPECT_EQ(column(0), (QStringList{"Cookie", "Cookie"}));
    EXPECT_EQ(panel(1), "Záznamů v cache: 5");
    EXPECT_EQ(panel(2), "Zobrazeno: 2");

    // With only cookies shown, "all files" finds nothing to select.
    ICacheClean->pmSelecAllFiles->trigger();
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(ICacheClean->Label2->text(), "Vybírám soubory...");
    // The view's rows 0 and 1 are the two cookies now shown.
    ICacheClean->pmSelectAllCookies->trigger();
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(panel(3), "Vybraných: 2");

    ICacheClean->CheckBox1->setChecked(true);
    ICacheClean->CheckBox3->setChecked(true);
    ICacheClean->BitBtn2->click();
    ASSERT_EQ(model()->rowCount(), 5);
    struct Step
    {
        QAction* command;
        QList<int> selected;
        const char* label;
    };
    // The commands act on the selection left by the step before: all gives 0–4; no cookies drops 1
    // and 4, leaving 0, 2, 3; no files drops 0 and 3, leaving 2; invert gives 0, 1, 3, 4; all
    // history adds 2 back, and so on.
    const Step steps[] = {
        {ICacheClean->pmSelectAll, {0, 1, 2, 3, 4}, "Vybírám záznamy..."},
        {ICacheClean->pmSelectNoneCookies, {0, 2, 3}, "Ruším výběr cookies..."},
        {ICacheClean->pmSelectNoneFiles, {2}, "Ruším výběr souborů..."},
        {ICacheClean->pmSelectInvert, {0, 1, 3, 4}, "Invertuji výběr..."},
        {ICacheClean->pmSelectAllHistory, {0, 1, 2, 3, 4}, "Vybírám historii..."},
        {ICacheClean->pmSelectNoneHistory, {0, 1, 3, 4}, "Ruším výběr historie..."},
        {ICacheClean->pmSelectNone, {}, "Ruším výběr..."},
        {ICacheClean->pmSelecAllFiles, {0, 3}, "Vybírám soubory..."},
        {ICacheClean->pmSelectAllCookies, {0, 1, 3, 4}, "Vybírám cookies..."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.command->trigger();
        EXPECT_EQ(selectedRows(), step.selected);
        // The labels are UTF-8 byte strings, so they are decoded before comparing.
        EXPECT_EQ(ICacheClean->Label2->text(), QString::fromUtf8(step.label));
        EXPECT_EQ(panel(3), "Vybraných: " + QString::number(step.selected.size()));
    }
    // "Vybrat" is "Vybrat vše".
    select({});
    ICacheClean->BitBtn5->click();
    EXPECT_EQ(selectedRows().size(), 5);
}

TEST_F(ICacheCleanTest, DeletesTheChosenEntriesAndOnlyThose)
{
    ASSERT_TRUE(open());
    // The store's data file before the deletion, to compare with it afterwards.
    const QByteArray data = env.readFile("C:\\Program\\mossbrind.tmp");
    // The file and the cookie after it, and the locked cookie at the end.
    select({0, 1, 4});
    {
        // A script with no expectations: the deletion shows no box.
        testsupport::MessageBoxScript none;
        ICacheClean->BitBtn4->click();
    }
    // Only the two unselected entries are left in the cache, in their old order.
    EXPECT_EQ(icachetest::cachedUrls(env),
              (QStringList{"Visited: test@http://www.example.com/", "http://cdn.example.com/a.gif"}));
    EXPECT_FALSE(env.exists(kCacheFolder + "X1\\index[1].htm")) << "the entry's cached file goes with it";
    EXPECT_TRUE(env.exists(kCacheFolder + "X2\\a[1].gif"));

    // The list and the store follow the cache.
    EXPECT_EQ(column(1), (QStringList{"http://www.example.com/", "cdn.example.com/a.gif"}));
    // The data file stays byte for byte as before; the deletion changes the record count and the
    // visible records, not the stored data.
    EXPECT_EQ(ICacheClean->RecordCount(), 2);
    EXPECT_EQ(ICacheClean->VisibleRecords, (QVector<qint32>{1, 2}));
    EXPECT_EQ(env.readFile("C:\\Program\\mossbrind.tmp"), data);
    EXPECT_EQ(panel(1), "Záznamů v cache: 2");
    EXPECT_EQ(panel(2), "Zobrazeno: 2");
    EXPECT_EQ(panel(3), "Vybraných: 0");
    // The list is still shown after the deletion.
    EXPECT_TRUE(ICacheClean->CacheListView->isVisible());

    // A rebuild reads the renumbered store.
    ICacheClean->BitBtn2->click();
    EXPECT_EQ(column(0), (QStringList{"Historie", "Soubor"}));
}

TEST_F(ICacheCleanTest, AnEntryThatCannotBeDeletedStaysSelectedAndIsReportedOnce)
{
    ASSERT_TRUE(open());
    // The cookie vanished from the cache after it was read.
    icachetest::seedCache(env, {seeds[0], seeds[2], seeds[3], seeds[4]});
    select({0, 1, 2});
    {
        testsupport::MessageBoxScript script;
        script.expect("Některé záznamy se nepodařilo smazat!", IDOK);
        ICacheClean->BitBtn4Click();
        // One box for all failures, however many entries failed.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).text,
                  "Některé záznamy se nepodařilo smazat!\r\rV seznamu zůstaly tyto chybné záznamy označené.");
        EXPECT_EQ(script.shown().at(0).caption, "Upozornění");
        EXPECT_EQ(script.shown().at(0).flags, MB_OK | MB_ICONWARNING);
    }
    EXPECT_EQ(icachetest::cachedUrls(env),
              (QStringList{"http://cdn.example.com/a.gif", "Cookie:test@shop.example.com/"}));
    // The failed cookie stays at the top and is the only row still selected.
    EXPECT_EQ(column(0), (QStringList{"Cookie", "Soubor", "Cookie"}));
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(panel(3), "Vybraných: 1");

    // The remaining rows still show their own records.
    EXPECT_EQ(column(1), (QStringList{"www.example.com/", "cdn.example.com/a.gif", "shop.example.com/"}));

    // With nothing selected the deletion only reports an error.
    select({});
    testsupport::MessageBoxScript script;
    script.expect("Nemáte označeny žádné záznamy.", IDOK);
    ICacheClean->BitBtn4Click();
    EXPECT_EQ(script.shown().value(0).caption, "Chyba");
}

TEST_F(ICacheCleanTest, ACacheListThatCannotBeSavedDeletesNothingAndSaysSo)
{
    ASSERT_TRUE(open());
    // A snapshot of the cache as stored, to show that it stays unchanged.
    const QByteArray store = icachetest::storeBytes(env);
    select({0, 1, 4});
    {
        testsupport::MessageBoxScript script;
        script.expect("se nepodařilo smazat: seznam cache", IDOK);
        // File writes are made to fail just for the click and are set back right after it, before
        // the test reads or writes anything else.
        failFileWritesAfter(0);
        ICacheClean->BitBtn4->click();
        failFileWritesAfter(-1);
        EXPECT_EQ(script.shown().value(0).caption, "Chyba");
    }
    // Nothing was deleted: the cache, the cached file, the record count and the selection are all
    // as they were.
    EXPECT_EQ(icachetest::storeBytes(env), store);
    EXPECT_TRUE(env.exists(kCacheFolder + "X1\\index[1].htm")) << "a file goes only with its saved entry";
    EXPECT_EQ(ICacheClean->RecordCount(), 5);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 4}));
    EXPECT_TRUE(ICacheClean->CacheListView->isVisible());
}

TEST_F(ICacheCleanTest, AnEmptyCacheShowsThePlaceholder)
{
    seeds.clear();
    ASSERT_TRUE(open());
    EXPECT_EQ(panel(1), "Záznamů v cache: 0");
    EXPECT_EQ(panel(2), "Zobrazeno: 0");
    ASSERT_EQ(model()->rowCount(), 1);
    // The placeholder row fills the empty list, and the list and its commands are disabled.
    EXPECT_EQ(row(0), (QStringList{"-", "Žádné záznamy neodpovídají podmínce zobrazení...", "", ""}));
    EXPECT_FALSE(ICacheClean->CacheListView->isEnabled());
    for (QWidget* control :
         std::initializer_list<QWidget*>{ICacheClean->BitBtn3, ICacheClean->BitBtn4, ICacheClean->BitBtn5,
                                         ICacheClean->sbVybrat, ICacheClean->sbOtevrit}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    // The placeholder row is no item: selecting everything selects nothing.
    ICacheClean->pmSelectAllClick();
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(ICacheCleanTest, OpensOnlyCachedFilesAndOnlyByTheirFullPath)
{
    // An extra entry whose local file is no full path and looks like a command-line option; it
    // becomes row 5.
    seeds.append({"http://evil.example/x", 1, "--help", false});
    ASSERT_TRUE(open());
    // The recorder logs each path notepad is started with, one bracketed line per launch; the
    // shell script captures the requests to open a file.
    testsupport::ArgumentRecorder notepad(env, "notepad.exe");
    testsupport::ShellExecuteScript shell;

    select({});
    {
        testsupport::MessageBoxScript script;
        script.expect("Nemáte označený žádný záznam.", IDOK);
        // "Otevřít" with nothing selected shows only a box.
        ICacheClean->BitBtn3->click();
    }
    select({1});
    {
        testsupport::MessageBoxScript script;
        // A cookie has no local file, and each of the two commands shows its own box.
        script.expect("Otevřít lze pouze soubory lokálně uložené", IDOK);
        script.expect("Otevřít lze pouze soubory lokálně uložené", IDOK);
        ICacheClean->pmOpenasText->trigger();
        ICacheClean->pmOpenAsociated->trigger();
    }
    // With several rows chosen, the first one opens.
    select({3, 0});
    {
        testsupport::MessageBoxScript none;
        ICacheClean->pmOpenasTextClick();
        ICacheClean->pmOpenAsociatedClick();
    }
    // Notepad runs as its own process, so its log is awaited.
    ASSERT_TRUE(notepad.waitForLines(1));
    EXPECT_EQ(notepad.log(), "[" + env.hostPath(kCacheFolder + "X1\\index[1].htm") + "]\n");
    ASSERT_EQ(shell.requests().size(), 1);
    EXPECT_EQ(shell.requests().at(0).target, kCacheFolder + "X1\\index[1].htm");
    // The file is opened with an empty verb, that is, with the action associated with it.
    EXPECT_EQ(shell.requests().at(0).verb, "");

    // A local file that is no full path is handed to no program.
    select({5});
    {
        testsupport::MessageBoxScript script;
        // Both commands refuse the relative path, each with its own box.
        script.expect("K připoně tohoto soubou není asociován žádný program.", IDOK);
        script.expect("K připoně tohoto soubou není asociován žádný program.", IDOK);
        ICacheClean->pmOpenasTextClick();
        ICacheClean->pmOpenAsociatedClick();
        EXPECT_EQ(script.shown().value(0).caption, "Chyba...");
    }
    // One more launch that goes through ends the wait: a program the refused
    // calls had started would have been started before it.
    select({3});
    {
        testsupport::MessageBoxScript none;
        ICacheClean->pmOpenasTextClick();
    }
    // The second line belongs to row 3's file, so nothing was launched for the refused row.
    ASSERT_TRUE(notepad.waitForLines(2));
    EXPECT_EQ(notepad.log(), "[" + env.hostPath(kCacheFolder + "X1\\index[1].htm") + "]\n[" +
                                 env.hostPath(kCacheFolder + "X2\\a[1].gif") + "]\n");
    EXPECT_EQ(shell.requests().size(), 1);
}

TEST_F(ICacheCleanTest, ReadingAgainAsksFirstAndTakesANewSnapshot)
{
    ASSERT_TRUE(open());
    // A new entry is added to the cache after the window has read it; the list shows it only after
    // a new read.
    seeds.append({"http://new.example/", 5, {}, false});
    icachetest::seedCache(env, seeds);
    {
        testsupport::MessageBoxScript script;
        script.expect("Chcete opravdu znovu načíst obsah cache?", IDNO);
        ICacheClean->btnReadCache->click();
        EXPECT_TRUE(script.shown().value(0).text.startsWith("Cache již byla načtena."));
    }
    // No keeps the old snapshot of five rows.
    EXPECT_EQ(model()->rowCount(), 5);
    {
        testsupport::MessageBoxScript script;
        script.expect("Chcete opravdu znovu načíst obsah cache?", IDYES);
        ICacheClean->btnReadCache->click();
    }
    EXPECT_EQ(model()->rowCount(), 6);
    EXPECT_EQ(row(5).value(1), "new.example/");
    EXPECT_EQ(panel(1), "Záznamů v cache: 6");
}

TEST_F(ICacheCleanTest, TheStoreFallsBackToAPrivateFolderOfTheTemporaryFolder)
{
    // A folder named like the data file blocks the store in C:\Program\, so the store moves to a
    // folder of its own under the temporary folder.
    env.makeFolder("C:\\Program\\mossbrind.tmp");
    ASSERT_TRUE(open());
    const QString folder = ICacheClean->RecordStore.StoreFolder;
    EXPECT_TRUE(folder.startsWith("C:\\Temp\\quorvelle-")) << folder.toStdString();
    EXPECT_TRUE(storeFileIn(folder));
    EXPECT_EQ(model()->rowCount(), 5);
    ICacheClean->BitBtn6->click();
    processDeletes();
    // Closing the window removes that private folder together with the store.
    EXPECT_FALSE(platform::directoryExists(folder));
}

TEST_F(ICacheCleanTest, WithoutAnyFolderForTheStoreTheCacheStaysUnread)
{
    env.makeFolder("C:\\Program\\mossbrind.tmp");
    env.setHostValue("Folders", "Temp", env.hostPath("C:\\NoTemp"));
    icachetest::seedCache(env, seeds);
    windows = std::make_unique<StartupWindows>();
    {
        testsupport::MessageBoxScript script;
        script.expect(kStart, IDYES);
        script.expect("Nepodařilo se vytvořit index!", IDOK);
        MainForm->InternetCacheCleaner1Click();
        ASSERT_EQ(script.shown().size(), 2) << "the failure is told once";
        EXPECT_EQ(script.shown().at(1).caption, "Chyba!");
        EXPECT_EQ(script.shown().at(1).flags, MB_OK | MB_ICONERROR);
    }
    ASSERT_TRUE(ICacheClean);
    EXPECT_FALSE(ICacheClean->CacheLoaded);
    // The unread state shows "- - -", an empty count and its own placeholder text.
    EXPECT_EQ(panel(0), "- - -");
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(row(0), (QStringList{"-", "Cache není načtena... ", "", ""}));

    // Once a folder can take the store, "Aktualizovat" reads the cache.
    ASSERT_TRUE(platform::removeDirectory("C:\\Program\\mossbrind.tmp"));
    ICacheClean->BitBtn2->click();
    EXPECT_TRUE(ICacheClean->CacheLoaded);
    EXPECT_EQ(model()->rowCount(), 5);
}

TEST_F(ICacheCleanTest, ClosingDeletesTheStoreAndFreesTheWindow)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(storeFileIn("C:\\Program\\"));
    // Closing queues the window for deletion; processDeletes carries it out, after which the
    // pointer is null and the store files are gone.
    ICacheClean->BitBtn6->click();
    processDeletes();
    EXPECT_TRUE(ICacheClean.isNull());
    EXPECT_FALSE(platform::fileExists("C:\\Program\\mossbrini.tmp"));
    EXPECT_FALSE(platform::fileExists("C:\\Program\\mossbrind.tmp"));

    // The next command asks again and makes a new window; the main window's
    // close closes it with its store.
    ASSERT_TRUE(open());
    ASSERT_TRUE(storeFileIn("C:\\Program\\"));
    // The main window's close closes the cache window too.
    MainForm->FormClose();
    processDeletes();
    EXPECT_TRUE(ICacheClean.isNull());
    EXPECT_FALSE(platform::fileExists("C:\\Program\\mossbrini.tmp"));
}

TEST_F(ICacheCleanTest, ACloseWhileACommandRunsIsRefused)
{
    ASSERT_TRUE(open());
    // Only the file entry is left in the cache, so deleting the selected cookie in row 1 fails and
    // shows its box inside the command.
    icachetest::seedCache(env, {seeds[0]});
    select({1});
    bool stillOpen = false;
    // Every box is answered by this handler, which tries to close the window while the command is
    // still running; the previous handler is put back afterwards.
    const MessageBoxHandler previous = setMessageBoxHandler([&](const MessageBoxRequest&) {
        ICacheClean->close();
        processDeletes();
        stillOpen = !ICacheClean.isNull() && ICacheClean->isVisible();
        return int(IDOK);
    });
    ICacheClean->BitBtn4Click(); // fails: the failure box runs inside the command
    setMessageBoxHandler(previous);
    EXPECT_TRUE(stillOpen);
    // The refused close left the store in place.
    EXPECT_TRUE(storeFileIn("C:\\Program\\"));
}

TEST_F(ICacheCleanTest, DeletingAllPumpsAndStopsOnPrerusit)
{
    // Enough entries that the deletion takes many turns of its loop.
    seeds.clear();
    // Twenty thousand cookies make the loops run long enough to be interrupted.
    constexpr int kEntries = 20000;
    for (int i = 0; i < kEntries; ++i) {
        seeds.append({QStringLiteral("Cookie:test@www%1.example.com/").arg(i), 100, {}, false});
    }
    ASSERT_TRUE(open());
    ICacheClean->pmSelectAllClick();
    ASSERT_EQ(ICacheClean->SelectedCount(), kEntries);

    // While the loop runs (the cache holds fewer entries than at its start),
    // the user presses "Přerušit" in the progress box and confirms.
    auto cacheSize = [] {
        int count = 0;
        quint32 size = 4096;
        UrlCacheEntryInfo info;
        const UrlCacheFindHandle walk = findFirstUrlCacheEntry({}, &info, size);
        for (bool more = walk != 0; more; more = findNextUrlCacheEntry(walk, &info, size)) {
            ++count;
            // The size is set back before each next call, so every call starts from the same
            // buffer size.
            size = 4096;
        }
        if (walk) {
            findCloseUrlCache(walk);
        }
        return count;
    };
    testsupport::MessageBoxScript script;
    script.expect(kAbortQuestion, IDYES);
    // The press waits until the cache holds fewer entries than at the start, that is, until the
    // deletion loop has begun.
    const PrerusitPress user([&] { return cacheSize() < kEntries; });
    ICacheClean->BitBtn4Click();
    EXPECT_EQ(script.pending(), 0) << "the question came and no failure was reported";
    EXPECT_EQ(user.presses(), 1) << "events were handled inside the loop";

    // What was deleted until then is saved; the rest stays, still selected.
    const int left = int(icachetest::cachedUrls(env).size());
    // Part of the cache was deleted and part kept, and the window's records and selection match
    // what is left.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, kEntries);
    EXPECT_EQ(ICacheClean->RecordCount(), left);
    EXPECT_EQ(ICacheClean->SelectedCount(), left);
}

TEST_F(ICacheCleanTest, ReadingABigCachePumpsAndStopsOnPrerusit)
{
    seeds.clear();
    constexpr int kEntries = 20000;
    for (int i = 0; i < kEntries; ++i) {
        seeds.append({QStringLiteral("http://www%1.example.com/").arg(i), 100, {}, false});
    }
    icachetest::seedCache(env, seeds);
    // A snapshot of the cache as stored, to show that the interrupted read left it unchanged.
    const QByteArray cache = icachetest::storeBytes(env);
    windows = std::make_unique<StartupWindows>();
    testsupport::MessageBoxScript script;
    script.expect(kStart, IDYES);
    script.expect(kAbortQuestion, IDYES);
    // Once the store holds part of the cache, the reading loop runs.
    const PrerusitPress user([] { return ICacheClean && ICacheClean->RecordStore.Count() > 0; });
    qint32 mostStored = 0;
    // Records the largest store count seen at any turn of the event loop while the read runs.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { mostStored = std::max(mostStored, ICacheClean ? ICacheClean->RecordStore.Count() : 0); });
    watch.start();
    MainForm->InternetCacheCleaner1Click();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(user.presses(), 1) << "events were handled inside the loop";
    // The store never held half the entries, so the read stopped soon after the press.
    EXPECT_LT(mostStored, kEntries / 2) << "the reading stopped soon after the press";

    // A cache read in part is no cache: nothing listed, the store gone, the cache untouched.
    ASSERT_TRUE(ICacheClean);
    EXPECT_FALSE(ICacheClean->CacheLoaded);
    EXPECT_EQ(panel(0), "- - -");
    EXPECT_EQ(row(0), (QStringList{"-", "Cache není načtena... ", "", ""}));
    // The store files were removed and the cache itself was left unchanged.
    EXPECT_FALSE(storeFileIn("C:\\Program\\"));
    EXPECT_EQ(icachetest::storeBytes(env), cache);
}

TEST_F(ICacheCleanTest, HelpShowsTheTopicOfTheInternetCaches)
{
    ASSERT_TRUE(open());
    testsupport::ShellExecuteScript desktop;
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // The help file is written first, and the help system is set up around the click.
    hhInitialization();
    QTest::mouseClick(ICacheClean->BitBtn7, Qt::LeftButton);
    hhFinalization();
    ASSERT_EQ(desktop.requests().size(), 1);
    // The topic is given to the shell as the request's parameters.
    EXPECT_EQ(desktop.requests()[0].parameters, QString("/vostrel/internet.htm"));
}

TEST_F(ICacheCleanTest, OptionsOpenTheSettingsOnTheBrowserPage)
{
    ASSERT_TRUE(open());
    // The settings start on another page, so the check shows that the button switches pages.
    Config->PageControl1->setCurrentWidget(Config->TabSheet1);
    QWidget* shown = nullptr;
    // The single shot fires only once an event loop runs; here that is the settings dialog's own
    // loop while BitBtn8's click is still running, and rejecting the dialog ends it.
    QTimer::singleShot(0, Config, [&] {
        shown = Config->PageControl1->currentWidget();
        Config->reject();
    });
    ICacheClean->BitBtn8->click();
    EXPECT_EQ(shown, Config->TabSheet6);
}

} // namespace
