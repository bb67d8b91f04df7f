// The cleaner window as the user meets it: what it starts with, what it
// keeps in "vostrelly.ini", the search-path list, the option rules of the
// duplicate page, the browser pages, closing, and its place in the main
// window's commands.

#include "tests/ui/cleaner/DiskCleanFixture.h"

#include "engine/TDiskCleaner.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/support/FirefoxProfiles.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/hh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::FolderBrowserScript;
using testsupport::MessageBoxScript;

namespace {

// Exercises the cleaner window through DiskCleanFixture's open() and closeWindow(): its defaults,
// the settings file it writes on close and reads on open, the path list, the duplicate-search
// options, the browser pages, help, and how the main window owns it. Each test drives the widgets
// directly or by simulated input, answers message boxes through MessageBoxScript, and reads the
// results back from widgets, files in the test environment, or the global DiskClean. paths()
// renders the path list as lines and marks the current row with " <" only while that row is also
// selected, so both the current row and the selection can be checked in one comparison.
class TDiskCleanTest : public DiskCleanFixture
{
protected:
    QStringList paths() const
    {
        QStringList result = lines(DiskClean->PathSelector);
        const int row = DiskClean->PathSelector->currentRow();
        // A row can stay current without being selected, as after clearSelection; only a selected
        // current row gets the marker.
        if (row >= 0 && DiskClean->PathSelector->currentItem()->isSelected()) {
            result[row] += " <";
        }
        return result;
    }
};

} // namespace

TEST_F(TDiskCleanTest, StartsWithTheDefaultsWithoutASettingsFile)
{
    TDiskClean* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Quorvelle - [DiskCleaner (čistí Váš disk)]");
    EXPECT_TRUE(w->Idle);
    // Lines starting with "#" are headings, and "[x]" or "[ ]" shows whether each group is ticked.
    EXPECT_EQ(lines(w->TrashGroupSelector),
              QStringList({"# Skupiny souborů (dle jména a přípony souboru):", "[x] Odpadky", "[ ] Soubory \"čti mě\"",
                           "[ ] Logy", "# Skupiny souborů (dle parametrů souboru):", "[ ] Soubory s nulovou délkou",
                           "# Složky, které úplně vyčistit:", "[x] " + SpecialGroupNames[gidTempDir],
                           "[ ] " + SpecialGroupNames[gidCustomDir], "# Vyčistit také",
                           "[ ] " + SpecialGroupNames[gidTrashBins], "[ ] " + SpecialGroupNames[gidIE],
                           "[ ] " + SpecialGroupNames[gidFF]}));
    EXPECT_EQ(lines(w->TwinsGroupSelector), QStringList({"# Skupiny souborů:", "[x] Audio/Video soubory", "[x] Obrázky",
                                                         "[x] Dokumenty", "[x] Archivy"}));
    EXPECT_EQ(w->PathSelector->count(), 0);
    EXPECT_EQ(w->edMaxFileSize->text(), "25");
    EXPECT_EQ(w->cbDividerSelector->currentText(), "MB");
    EXPECT_EQ(w->SpinEdit2->value(), 250);
    EXPECT_TRUE(w->RadioButton3->isChecked());
    EXPECT_TRUE(w->CheckBox12->isChecked() && w->CheckBox13->isChecked() && w->CheckBox14->isChecked());
    EXPECT_FALSE(w->CheckBox15->isChecked() || w->cbCRC32->isChecked());
    EXPECT_TRUE(w->RadioButton6->isChecked());
    // The name can be unticked only in a content search.
    EXPECT_FALSE(w->CheckBox12->isEnabled());
    EXPECT_TRUE(w->CheckBox13->isEnabled());
    EXPECT_TRUE(w->cbIEFiles->isChecked() && w->cbIECookies->isChecked() && !w->cbIEHistory->isChecked());
    EXPECT_TRUE(w->cbFFCache->isChecked() && w->cbFFCookies->isChecked() && !w->cbFFHistory->isChecked() &&
                !w->cbFFFormsHistory->isChecked());
    EXPECT_EQ(SpecialGroupColors[gidTempDir], 128u);
    EXPECT_EQ(SpecialGroupColors[gidCustomDir], 8388736u);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    // The tab for TabSheet5 is hidden from the start.
    EXPECT_FALSE(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TabSheet5)));
    EXPECT_TRUE(w->TabSheet1->isAncestorOf(w->GroupBox4));
    // Add stays disabled until the edit holds text.
    EXPECT_FALSE(w->AddButton->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
    // The big-file searcher takes every file.
    ASSERT_EQ(w->BigFilesSearcher->GetGroupCount(), 1);
    EXPECT_EQ(w->BigFilesSearcher->GetIncludeGroup(0)->Masks, QStringList({"*.*"}));
    EXPECT_TRUE(w->BigFilesSearcher->GetIncludeGroup(0)->Enabled);
}

TEST_F(TDiskCleanTest, KeepsItsStateInTheSettingsFileFromCloseToOpen)
{
    TDiskClean* w = open();
    addSearchPath("C:\\");
    addSearchPath("D:\\Data\\");
    // Row 1, D:\Data\, is unticked, and the reopened list shows it as "[ ]".
    tick(w->PathSelector, 1, false);
    tick(w->TrashGroupSelector, 2, true);  // "Soubory "čti mě""
    tick(w->TrashGroupSelector, 5, true);  // zero-length files
    tick(w->TrashGroupSelector, 7, false); // TEMP
    tick(w->TrashGroupSelector, 12, true); // Firefox
    tick(w->TwinsGroupSelector, 2, false);
    w->TrashCleaner->CustomDirs.Add("D:\\Junk\\");
    w->TrashCleaner->ExcludedFolders.Add("D:\\Keep\\");
    // The colour is set here and reset after the close, so after reopening the value 0xFF can only
    // come from the settings file.
    SpecialGroupColors[gidTempDir] = 0xFF;
    w->edMaxFileSize->setText("1,5");
    // Index 3 of the divider box is the "GB" entry checked after reopening.
    w->cbDividerSelector->setCurrentIndex(3);
    w->SpinEdit2->setValue(42);
    w->RadioButton5->setChecked(true);
    w->cbCRC32->setChecked(true);
    // The name can be unticked only because the content search was ticked just before.
    w->CheckBox12->setChecked(false);
    w->CheckBox15->setChecked(true);
    w->RadioButton7->setChecked(true);
    w->cbIEHistory->setChecked(true);
    w->cbFFCookies->setChecked(false);
    // The group lists are captured before closing and compared whole after reopening.
    const QStringList junk = lines(w->TrashGroupSelector);
    const QStringList twins = lines(w->TwinsGroupSelector);
    closeWindow();
    ASSERT_EQ(DiskClean, nullptr);
    SpecialGroupColors[gidTempDir] = clWindowText;

    w = open();
    EXPECT_EQ(lines(w->PathSelector), QStringList({"[x] C:\\", "[ ] D:\\Data\\"}));
    EXPECT_EQ(lines(w->TrashGroupSelector), junk);
    EXPECT_EQ(lines(w->TwinsGroupSelector), twins);
    EXPECT_EQ(w->TrashCleaner->CustomDirs.ToStringList(), QStringList({"D:\\Junk\\"}));
    EXPECT_EQ(w->TrashCleaner->ExcludedFolders.ToStringList(), QStringList({"D:\\Keep\\"}));
    EXPECT_EQ(SpecialGroupColors[gidTempDir], 0xFFu);
    EXPECT_EQ(w->edMaxFileSize->text(), "1,5");
    EXPECT_EQ(w->cbDividerSelector->currentText(), "GB");
    EXPECT_EQ(w->SpinEdit2->value(), 42);
    EXPECT_TRUE(w->RadioButton5->isChecked());
    EXPECT_TRUE(w->cbCRC32->isChecked());
    EXPECT_FALSE(w->CheckBox12->isChecked());
    // With the name unticked and the content ticked, the name box is free and CheckBox13 is
    // locked.
    EXPECT_TRUE(w->CheckBox12->isEnabled());
    EXPECT_FALSE(w->CheckBox13->isEnabled()); // enabled only with the name
    EXPECT_TRUE(w->CheckBox15->isChecked());
    EXPECT_TRUE(w->RadioButton7->isChecked());
    EXPECT_TRUE(w->cbIEHistory->isChecked());
    EXPECT_FALSE(w->cbFFCookies->isChecked());
}

TEST_F(TDiskCleanTest, ACloseOnAFullDiskSaysSoAndKeepsTheSettingsFile)
{
    TDiskClean* w = open();
    closeWindow();
    // A clean close writes the file first, so the failed close later has an existing file to leave
    // alone.
    const QByteArray saved = env.readFile("C:\\Program\\vostrelly.ini");
    ASSERT_FALSE(saved.isEmpty());
    w = open();
    w->SpinEdit2->setValue(42);
    {
        testsupport::MessageBoxScript boxes;
        boxes.expect("Nastavení se nepodařilo uložit do souboru vostrelly.ini.");
        // Writes fail once the limit of 200 is reached, and -1 lifts the limit again before the
        // block ends, so later writes in the test are not affected.
        platform::failFileWritesAfter(200);
        closeWindow();
        platform::failFileWritesAfter(-1);
        // No expected box is left pending, so the error box was shown.
        EXPECT_EQ(boxes.pending(), 0);
    }
    EXPECT_EQ(DiskClean, nullptr) << "the window closes all the same";
    // The settings file is byte for byte the one from the earlier clean close, so the failed save
    // left it intact.
    EXPECT_EQ(env.readFile("C:\\Program\\vostrelly.ini"), saved);
}

TEST_F(TDiskCleanTest, AFileWithNeitherNameNorContentStillSearchesByName)
{
    // The file turns off both duplicate criteria, and loading falls back to searching by name with
    // the name box locked.
    env.writeFile("C:\\Program\\vostrelly.ini",
                  "[DiskCleaner (Twins)]\r\nCheck File Name=0\r\nCheck file content=0\r\n");
    TDiskClean* w = open();
    EXPECT_TRUE(w->CheckBox12->isChecked());
    EXPECT_FALSE(w->cbCRC32->isChecked());
    EXPECT_FALSE(w->CheckBox12->isEnabled());
}

TEST_F(TDiskCleanTest, TheDuplicateOptionsKeepNameOrContent)
{
    TDiskClean* w = open();
    // Ticking the content search frees the name box.
    w->cbCRC32->click();
    EXPECT_TRUE(w->CheckBox12->isEnabled());
    w->CheckBox12->click();
    EXPECT_FALSE(w->CheckBox12->isChecked());
    // With the name unticked, the options that depend on it are disabled but keep their ticks.
    EXPECT_FALSE(w->CheckBox13->isEnabled() || w->CheckBox14->isEnabled() || w->CheckBox15->isEnabled());
    EXPECT_TRUE(w->CheckBox13->isChecked()); // keeps its tick
    {
        MessageBoxScript boxes;
        boxes.expect("Musíte vybrat alespoň jednu z voleb pro hledání dvojníků.");
        // Turning off the content search while the name is also off shows the box, and the content
        // search stays ticked.
        w->cbCRC32->click();
    }
    EXPECT_TRUE(w->cbCRC32->isChecked());
    w->CheckBox12->click();
    // With the name on again, the content search can be turned off, and the name box is locked
    // once more.
    w->cbCRC32->click();
    EXPECT_FALSE(w->cbCRC32->isChecked());
    EXPECT_TRUE(w->CheckBox12->isChecked());
    EXPECT_FALSE(w->CheckBox12->isEnabled());
}

TEST_F(TDiskCleanTest, SearchPathsAreAddedShownAndRemoved)
{
    env.makeFolder("D:\\Data");
    TDiskClean* w = open();
    {
        MessageBoxScript boxes;
        // Remove and Show on an empty list each show their own box, with different captions.
        boxes.expect("V seznamu nejsou žádné položky. Není co odstraňovat.").expect("V seznamu nejsou žádné položky.");
        w->BitBtn9->click();
        w->BitBtn11->click();
        EXPECT_EQ(boxes.shown()[0].caption, "Chyba výběru");
        EXPECT_EQ(boxes.shown()[1].caption, "Chyba");
    }
    // Typed: a missing trailing "\" is added; an existing one stays.
    QTest::keyClicks(w->Edit1, "D:\\Data");
    EXPECT_TRUE(w->AddButton->isEnabled());
    w->AddButton->click();
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_FALSE(w->AddButton->isEnabled());
    // Enter in the edit adds the path and nothing else: no search starts
    // (it would show a box).
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Edit1->setFocus();
    QTest::keyClicks(w->Edit1, "D:\\");
    {
        MessageBoxScript none;
        // Return adds the path and shows no box, so no search was started.
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(none.shown().isEmpty());
    }
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    {
        MessageBoxScript boxes;
        boxes.expect("Uvedená cesta neexistuje nebo není zařízení připraveno.", platform::IDNO)
            .expect("Uvedená cesta neexistuje nebo není zařízení připraveno.", platform::IDYES);
        w->Edit1->setText("X:\\Nowhere");
        w->AddButton->click();
        EXPECT_EQ(w->Edit1->text(), "X:\\Nowhere");
        w->AddButton->click();
    }
    {
        FolderBrowserScript browser;
        browser.answer("D:\\Data");
        w->BitBtn5->click();
        // The browser script holds only one answer, so the second browse adds nothing.
        w->BitBtn5->click(); // cancelled
        EXPECT_EQ(browser.asked(), 2);
    }
    EXPECT_EQ(paths(), QStringList({"[x] D:\\Data\\", "[x] D:\\", "[x] X:\\Nowhere\\", "[x] D:\\Data\\ <"}));
    // Only ticked lines that name existing folders take part.
    tick(w->PathSelector, 1, false);
    // CollectSearchPaths appends to the folders the searcher already has.
    w->TwinsSearcher->Folders.Add("C:\\Already\\");
    EXPECT_TRUE(w->CollectSearchPaths(w->TwinsSearcher.get(), true));
    EXPECT_EQ(w->TwinsSearcher->Folders.ToStringList(), QStringList({"C:\\Already\\", "D:\\Data\\"}));

    {
        MessageBoxScript boxes;
        // The box text puts two carriage returns between the label and the path of row 2.
        boxes.expect("Zadaná cesta:\r\rX:\\Nowhere\\");
        w->PathSelector->setCurrentRow(2);
        w->BitBtn11->click();
        EXPECT_EQ(boxes.shown()[0].caption, "Zobrazení cesty");
    }
    // Row 2, X:\Nowhere\, is removed and the row after it becomes current and selected.
    w->BitBtn9->click(); // a middle line: the next one takes its place
    EXPECT_EQ(paths(), QStringList({"[x] D:\\Data\\", "[ ] D:\\", "[x] D:\\Data\\ <"}));
    w->BitBtn9->click(); // the last line: the new last line
    EXPECT_EQ(paths(), QStringList({"[x] D:\\Data\\", "[ ] D:\\ <"}));
    // Clearing the selection keeps a current row, but Remove and Show both report that nothing is
    // selected.
    w->PathSelector->clearSelection();
    {
        MessageBoxScript boxes;
        boxes.expect("Není vybraná žádná položka. Vyberte nejdříve").expect("Není vybraná žádná položka.");
        w->BitBtn9->click();
        w->BitBtn11->click();
    }
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu odstranit všechny položky ze seznamu?", platform::IDNO)
            .expect("Opravdu odstranit všechny položky ze seznamu?", platform::IDYES);
        w->OdebratVsechnyPolozky->trigger();
        EXPECT_EQ(w->PathSelector->count(), 2);
        w->OdebratVsechnyPolozky->trigger();
        EXPECT_EQ(w->PathSelector->count(), 0);
    }
    // With no valid path the big-file and duplicate searches are refused.
    MessageBoxScript boxes;
    boxes.expect("Pro hledání není definovaná žádná platná cesta.");
    w->TwinsSearcher->Folders.Clear();
    // The list is empty and the searcher's folders are cleared, so no valid path remains, the box
    // appears and the call returns false.
    EXPECT_FALSE(w->CollectSearchPaths(w->TwinsSearcher.get(), true));
}

TEST_F(TDiskCleanTest, AddsEveryDriveOfAKindEachTime)
{
    env.addDrive('E', platform::DriveRemovable, "USB");
    env.addDrive('N', platform::DriveRemote, "NET");
    // The drive list is refreshed so the drives added above are seen.
    MainForm->DiskList->Refresh(true);
    TDiskClean* w = open();
    MessageBoxScript boxes;
    boxes.expect("všechny místní jednotky", platform::IDYES)
        .expect("všechny místní jednotky", platform::IDYES)
        .expect("všechny výměnné jednotky", platform::IDYES)
        .expect("všechny síťové jednotky", platform::IDNO);
    w->PridatVseMistni->trigger();
    w->PridatVseMistni->trigger();
    w->PridatVseVymenne->trigger();
    w->PridatVseSitove->trigger();
    EXPECT_EQ(lines(w->PathSelector), QStringList({"[x] C:\\", "[x] D:\\", "[x] C:\\", "[x] D:\\", "[x] E:\\"}));
    EXPECT_EQ(w->PathSelector->currentRow(), 4);
}

TEST_F(TDiskCleanTest, ThePathBoxFollowsTheSearchPages)
{
    TDiskClean* w = open();
    const struct
    {
        QWidget* page;
        bool shown;
    } cases[] = {
        {w->TabSheet3, true}, {w->TabSheet2, false}, {w->TabSheet4, true}, {w->TabSheet7, false}, {w->TabSheet1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString());
        w->PageControl1->setCurrentWidget(c.page);
        if (c.shown) {
            EXPECT_TRUE(c.page->isAncestorOf(w->GroupBox4));
        }
        EXPECT_EQ(w->GroupBox4->isVisible(), c.shown);
    }
    // Clicking a mode's value ticks that mode.
    QTest::mouseClick(w->Label3, Qt::LeftButton);
    EXPECT_TRUE(w->RadioButton4->isChecked());
    w->PageControl1->setCurrentWidget(w->TabSheet3);
    QTest::mouseClick(w->edMaxFileSize, Qt::LeftButton);
    EXPECT_TRUE(w->RadioButton3->isChecked());
}

TEST_F(TDiskCleanTest, FirefoxMissingLeavesItsPageDisabled)
{
    TDiskClean* w = open();
    // Without a profile list the explanatory text shows and the page's controls stay disabled.
    EXPECT_FALSE(w->shFireFoxInfo->isHidden());
    EXPECT_FALSE(w->btnFFGetValues->isEnabled());
    EXPECT_FALSE(w->cbFFCache->isEnabled());
    closeWindow();

    // A relative profile path is resolved under the folder that holds profiles.ini.
    env.writeFile("C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\profiles.ini",
                  "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abc.default\r\n");
    env.writeFile("C:\\Users\\test\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\abc.default\\cookies.txt",
                  QByteArray(2048, 'c'));
    w = open();
    EXPECT_TRUE(w->shFireFoxInfo->isHidden());
    EXPECT_TRUE(w->btnFFGetValues->isEnabled());
    w->btnFFGetValues->click();
    EXPECT_EQ(w->lbFFPocetProfilu->text(), "1");
    // 2048 bytes are shown as "2 048" with a no-break space, and rounded to 0,0 MB.
    EXPECT_EQ(w->lbFFCookiesSize->text(), "2\u00A0048 B (0,0 MB)");
    EXPECT_FALSE(InfoBox->isVisible());
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu smazat vybrané položky?", platform::IDYES);
        // The cache is left unticked, so only the cookies are deleted and measured again as 0 B.
        w->cbFFCache->setChecked(false);
        w->btnFFDeleteFiles->click();
    }
    EXPECT_EQ(w->lbFFCookiesSize->text(), "0 B (0,0 MB)");
    MessageBoxScript boxes;
    // With every box unticked, Delete only shows this box.
    boxes.expect("Není vybrána žádná položka!");
    w->cbFFCookies->setChecked(false);
    w->btnFFDeleteFiles->click();
}

// A profile of today's Firefox on the Firefox page: its cache in "cache2",
// its cookies and form history databases are measured and, as ticked,
// deleted, with their logs; "places.sqlite" stays. While a Firefox holds
// the profile, nothing of it is deleted and a box names it.
TEST_F(TDiskCleanTest, TodaysFirefoxIsMeasuredAndCleanedUnlessItRuns)
{
    env.writeFile(testsupport::roamingFirefoxFolder() + "profiles.ini",
                  "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=abc.default-release\r\n");
    const QString profile = "abc.default-release\\";
    const QString roaming = testsupport::roamingFirefoxFolder() + profile;
    const testsupport::TodaysProfileSizes sizes = testsupport::seedTodaysFirefoxProfile(env, profile);
    TDiskClean* w = open();
    w->PageControl1->setCurrentWidget(w->TabSheet7);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Sizes are formatted in the current locale with a no-break space as the group separator,
    // matching the labels.
    const auto bytes = [](qint64 size) {
        return QLocale().toString(size).replace(QLocale().groupSeparator(), QChar(0xA0)) + " B (0,0 MB)";
    };
    QTest::mouseClick(w->btnFFGetValues, Qt::LeftButton);
    EXPECT_EQ(w->lbFFPocetProfilu->text(), "1");
    EXPECT_EQ(w->lbFFCacheSize->text(), bytes(sizes.cache));
    EXPECT_EQ(w->lbFFCookiesSize->text(), bytes(sizes.cookies));
    EXPECT_EQ(w->lbFFFormsHistorySize->text(), bytes(sizes.formHistory));
    EXPECT_EQ(w->lbFFHistorySize->text(), bytes(0));
    for (QCheckBox* box : {w->cbFFCache, w->cbFFCookies, w->cbFFHistory, w->cbFFFormsHistory}) {
        box->setChecked(true);
    }

    {
        // The lock is held only within this block; while it is held, the delete keeps every file
        // of the profile and shows a warning that names it.
        testsupport::ProfileLock running(env.hostPath(roaming).toLocal8Bit());
        ASSERT_TRUE(running.held());
        MessageBoxScript boxes;
        boxes.expect("Opravdu smazat vybrané položky?", platform::IDYES).expect("„default-release“");
        QTest::mouseClick(w->btnFFDeleteFiles, Qt::LeftButton);
        ASSERT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().last().caption, "Upozornění");
        EXPECT_TRUE(boxes.shown().last().text.contains("spuštěný Firefox"));
        EXPECT_TRUE(env.exists(roaming + "cookies.sqlite"));
        EXPECT_TRUE(env.exists(testsupport::localFirefoxFolder() + profile + "cache2\\index"));
        // The label keeps its earlier value because nothing was removed.
        EXPECT_EQ(w->lbFFCookiesSize->text(), bytes(sizes.cookies));
    }

    {
        // With the lock released, the same delete goes through.
        MessageBoxScript boxes;
        boxes.expect("Opravdu smazat vybrané položky?", platform::IDYES);
        QTest::mouseClick(w->btnFFDeleteFiles, Qt::LeftButton);
    }
    for (QLabel* label : {w->lbFFCacheSize, w->lbFFCookiesSize, w->lbFFFormsHistorySize}) {
        EXPECT_EQ(label->text(), bytes(0)) << label->objectName().toStdString();
    }
    EXPECT_FALSE(env.exists(roaming + "cookies.sqlite-wal"));
    EXPECT_FALSE(env.exists(roaming + "formhistory.sqlite"));
    for (const QString& kept : testsupport::keptFirefoxFiles(profile)) {
        EXPECT_TRUE(env.exists(kept)) << kept.toStdString();
    }
}

// A new user's Firefox on the Firefox page of a new prefix: the profile in
// ~/.config/mozilla/firefox, one with a folder of its own, and those of
// Snap and Flatpak are counted and measured, and cleaned but for the one a
// running Firefox holds, which a box names.
TEST_F(TDiskCleanTest, ANewUsersFirefoxIsFoundInEveryPlaceItKeepsProfiles)
{
    // The profiles are seeded under the environment's home before the fresh prefix is put in use.
    const QList<testsupport::PlacedFirefoxProfile> profiles =
        testsupport::seedFirefoxInEveryPlace(env.root() + "/home");
    env.useFreshPrefix();
    const testsupport::TodaysProfileSizes one = testsupport::todaysFirefoxProfileSizes();
    TDiskClean* w = open();
    w->PageControl1->setCurrentWidget(w->TabSheet7);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(w->shFireFoxInfo->isHidden()) << "no \"not installed\" text";
    ASSERT_TRUE(w->btnFFGetValues->isEnabled());
    const auto bytes = [](qint64 size) {
        return QLocale().toString(size).replace(QLocale().groupSeparator(), QChar(0xA0)) + " B (0,0 MB)";
    };
    QTest::mouseClick(w->btnFFGetValues, Qt::LeftButton);
    // Four profiles were found, so each total is four times the size of one profile.
    EXPECT_EQ(w->lbFFPocetProfilu->text(), "4");
    EXPECT_EQ(w->lbFFCacheSize->text(), bytes(4 * one.cache));
    EXPECT_EQ(w->lbFFCookiesSize->text(), bytes(4 * one.cookies));
    EXPECT_EQ(w->lbFFFormsHistorySize->text(), bytes(4 * one.formHistory));
    for (QCheckBox* box : {w->cbFFCache, w->cbFFCookies, w->cbFFHistory, w->cbFFFormsHistory}) {
        box->setChecked(true);
    }

    // Index 1 holds the profile whose place is "absolute", which is the one locked below.
    const testsupport::PlacedFirefoxProfile& absolute = profiles[1];
    ASSERT_EQ(absolute.place, "absolute");
    {
        testsupport::ProfileLock running(absolute.hostRoaming.toLocal8Bit());
        ASSERT_TRUE(running.held());
        MessageBoxScript boxes;
        boxes.expect("Opravdu smazat vybrané položky?", platform::IDYES).expect("„elsewhere“");
        QTest::mouseClick(w->btnFFDeleteFiles, Qt::LeftButton);
        ASSERT_EQ(boxes.pending(), 0);
    }
    // After the delete only the locked profile is left, so the totals fall to one profile's sizes.
    EXPECT_EQ(w->lbFFCacheSize->text(), bytes(one.cache));
    EXPECT_EQ(w->lbFFCookiesSize->text(), bytes(one.cookies));
    for (const testsupport::PlacedFirefoxProfile& profile : profiles) {
        SCOPED_TRACE(profile.place.toStdString());
        for (const QString& file : profile.cleanedFiles()) {
            // Cleaned files survive only in the locked profile.
            EXPECT_EQ(env.exists(file), profile.place == "absolute") << file.toStdString();
        }
        for (const QString& kept : profile.keptFiles()) {
            // Files outside the cleaning keep their 500-byte content in every profile.
            EXPECT_EQ(env.readFile(kept), QByteArray(500, 'p')) << kept.toStdString();
        }
    }
}

TEST_F(TDiskCleanTest, TheInternetExplorerTotalIsCacheAndCookies)
{
    QFile store(env.prefix() + "/urlcache.ini");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // 3000 bytes of cache, 100 bytes of cookies and 50000 bytes of history are stored; the total
    // below is 3000 + 100 = 3100, without the history.
    store.write("[Entry1]\nUrl=http://example.com/a.htm\nSize=3000\n"
                "[Entry2]\nUrl=Cookie:test@example.com/\nSize=100\n"
                "[Entry3]\nUrl=Visited: test@http://example.com/\nSize=50000\n");
    store.close();
    TDiskClean* w = open();
    EXPECT_EQ(w->Label14->text(), "... B (... MB)"); // only on request
    bool boxShown = false;
    QTimer watch;
    // A zero-interval timer checks during the click's own event processing, so it catches the info
    // box while the measurement runs.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] { boxShown = boxShown || InfoBox->isVisible(); });
    watch.start(0);
    w->btnIEGetValues->click();
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(w->Label12->text(), "3\u00A0000 B (0,0 MB)");
    EXPECT_EQ(w->Label13->text(), "100 B (0,0 MB)");
    EXPECT_EQ(w->Label14->text(), "3\u00A0100 B (0,0 MB)");
    EXPECT_FALSE(InfoBox->isVisible());
    MessageBoxScript boxes;
    // No keeps the totals; the second box takes the script's default answer, the delete runs, and
    // the total drops to 0 B.
    boxes.expect("Opravdu smazat vybrané položky?", platform::IDNO).expect("Opravdu smazat vybrané položky?");
    w->btnIEDeleteFiles->click();
    EXPECT_EQ(w->Label14->text(), "3\u00A0100 B (0,0 MB)");
    w->btnIEDeleteFiles->click();
    EXPECT_EQ(w->Label14->text(), "0 B (0,0 MB)");
    // The Internet-cache window is offered from this page.
    boxes.expect("Spustit nástroj RuzuzariDerar Ozevare?", platform::IDNO);
    w->BitBtn12->click();
    // The offer's box is owned by the cleaner window, not by the main window.
    EXPECT_EQ(boxes.shown().last().owner, w);
}

TEST_F(TDiskCleanTest, TheMainWindowOpensOneWindowAndCountsItAsARunningCleaner)
{
    TDiskClean* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), MainForm);
    // A second open returns the same window instead of making another one.
    EXPECT_EQ(open(), w);
    {
        MessageBoxScript boxes;
        boxes.expect("Nástroj DiskCleaner již běží, nemohu spustit další instanci.");
        // The check returns true and shows the "already running" box.
        EXPECT_TRUE(MainForm->IsDiskCleanerRunning(MainForm));
    }
    // While a search runs the window refuses to close; the main window's
    // close then leaves it open.
    w->Idle = false;
    EXPECT_FALSE(w->close());
    MainForm->FormClose();
    // Posted deferred deletes are run so that a window closed with deleteLater is actually gone
    // before DiskClean is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(DiskClean, w);
    w->Idle = true;
    MainForm->FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DiskClean, nullptr);
    // The close by the main window writes the settings file.
    EXPECT_TRUE(env.exists("C:\\Program\\vostrelly.ini"));
    EXPECT_FALSE(MainForm->IsDiskCleanerRunning(MainForm));
    // Escape closes it too.
    w = open();
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DiskClean, nullptr);
}

TEST_F(TDiskCleanTest, ShowingForgetsATemporaryPathThatIsTheCurrentFolder)
{
    // A temporary path equal to the current folder is replaced by "{neurčeno}" when the window is
    // shown.
    MainForm->TempPath = platform::currentDirectory();
    open();
    EXPECT_EQ(MainForm->TempPath, "{neurčeno}");
}

TEST_F(TDiskCleanTest, HelpShowsTheTopicOfThePageInView)
{
    testsupport::ShellExecuteScript desktop;
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    hhInitialization();
    TDiskClean* w = open();
    const std::pair<QWidget*, const char*> pages[] = {
        {w->TabSheet1, "/vostrel/trash.htm"},    {w->TabSheet3, "/vostrel/bigfiles.htm"},
        {w->TabSheet4, "/vostrel/twins.htm"},    {w->TabSheet2, "/vostrel/internet.htm"},
        {w->TabSheet7, "/vostrel/internet.htm"},
    };
    // Each page opens its own topic in the help file; TabSheet2 and TabSheet7 share one topic, and
    // five pages make five requests.
    for (const auto& [page, topic] : pages) {
        w->PageControl1->setCurrentWidget(page);
        w->BitBtn2->click();
        ASSERT_FALSE(desktop.requests().isEmpty());
        EXPECT_EQ(desktop.requests().last().target, platform::programFolder() + "tamberly.chm");
        EXPECT_EQ(desktop.requests().last().parameters, QString::fromLatin1(topic));
    }
    EXPECT_EQ(desktop.requests().size(), 5);
    hhFinalization();
}
