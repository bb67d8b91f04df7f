// The result window's export and select-by-mask commands as the user works
// them: the save dialog answered by script, the files on disk, the boxes and
// the opening of the report; the mask dialog driven through its controls.

#include "ui/cleaner/TCleanResult.h"

#include "core/DateTime.h"
#include "tests/ui/cleaner/ResultWindowFixture.h"

#include "core/IniFiles.h"
#include "core/Settings.h"
#include "engine/TDiskCleaner.h"
#include "platform/WinTypes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SaveFileScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/TExtension.h"
#include "ui/main/StartupWindows.h"
#include "ui/shared/StatusBarPanels.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::MessageBoxScript;
using testsupport::SaveFileScript;
using testsupport::ShellExecuteScript;

namespace {

// Drives the result window's export and select-by-mask commands end to end on top of
// ResultWindowFixture, which supplies the drive D:, the searcher, the window and the highlighted()
// reader. Each test fills the searcher's results, opens the window in one mode, and installs the
// dialog, shell and message-box scripts before the click that needs them, since a click uses the
// answers queued at that moment. Results are read back from the files in D:\Reports, the recorded
// dialog and shell requests, the boxes shown, and the status bar. SetUp creates the report folder
// after the fixture's drive exists, so exports have somewhere to land.
class ResultWindowExportTest : public ResultWindowFixture
{
protected:
    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        env.makeFolder("D:\\Reports\\");
    }

    // Junk mode opens at safety level 0 and every other mode at 2; the fixture's open takes the
    // level as its second argument.
    void open(int mode) { ResultWindowFixture::open(mode, mode == rmJunk ? 0 : 2); }

    QStringList reportFolder() const
    {
        // Hidden files are listed too and only "." and ".." are left out, so a temporary or
        // partial file left by a failed export would show up in the comparisons below.
        return QDir(env.hostPath("D:\\Reports\\")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // What the window's report of the moment holds.
    QByteArray expectedReport(bool html) const
    {
        // The expected report is written into memory by the same writer the export picks, so the
        // tests compare the file with the window's own report rather than with a copy of the
        // format.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const TResultReport report = window->ExportReport();
        EXPECT_TRUE(html ? WriteResultHtml(buffer, report) : WriteResultCsv(buffer, report));
        return buffer.data();
    }
};

TEST_F(ResultWindowExportTest, ExportsEveryRowAsHtmlAndOpensTheReport)
{
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.GetIncludeGroup(0)->SetName("Odpadky");
    searcher.SetInclude(ciTemp);
    addJunk();
    open(rmJunk);
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    EXPECT_TRUE(window->cbOpenFileAfterExport->isChecked());
    window->SelectAllClick();
    window->DeselectAllClick();
    // Row 1 is the only selected row when the export runs; the line count below shows that
    // unselected rows are written as well.
    window->ListView1SelectItem(1, true); // what is selected does not matter

    SaveFileScript dialog;
    // The answer has no extension, and the HTML filter makes the window add ".htm", as the folder
    // listing below confirms.
    dialog.answer("D:\\Reports\\výsledek", efHtml);
    ShellExecuteScript shell;
    MessageBoxScript boxes;
    window->BitBtn1->click();

    ASSERT_EQ(dialog.requests().size(), 1);
    const platform::SaveFileRequest& request = dialog.requests().first();
    EXPECT_EQ(request.title, "Export do souboru");
    EXPECT_EQ(request.filter, "Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv");
    // On the first export the filter index is 1, the HTML entry listed first in the filter; the
    // second request in the CSV test shows it then follows the last choice.
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.pathMustExist);

    EXPECT_EQ(reportFolder(), QStringList({"výsledek.htm"}));
    // The file holds the window's report; only the time it was made may differ.
    QList<QByteArray> written = env.readFile("D:\\Reports\\výsledek.htm").split('\n');
    QList<QByteArray> expected = expectedReport(true).split('\n');
    ASSERT_EQ(written.size(), expected.size());
    // Only the line carrying the generation stamp may differ, so it is checked by its date prefix
    // alone and every other line must match byte for byte.
    const QByteArray generated = "<h4>Generováno: ";
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (expected[i].startsWith(generated)) {
            EXPECT_TRUE(written[i].startsWith(generated + ShortDateText(QDate::currentDate()).toUtf8()));
        } else {
            EXPECT_EQ(written[i], expected[i]) << "line " << i;
        }
    }
    // 15 + 6 * 6 + 9 gives 60 lines; 6 is the number of rows addJunk puts in the list, so a report
    // that dropped unselected rows would come out shorter.
    EXPECT_EQ(written.size(), 15 + 6 * 6 + 9) << "every row, selected or not";
    // The name given to include group 0 above is printed in the report.
    EXPECT_TRUE(env.readFile("D:\\Reports\\výsledek.htm").contains("&nbsp;-&nbsp;Odpadky</span>"));

    ASSERT_EQ(shell.requests().size(), 1);
    EXPECT_EQ(shell.requests().first().target, "D:\\Reports\\výsledek.htm");
    EXPECT_EQ(shell.requests().first().verb, "");
    EXPECT_EQ(shell.requests().first().directory, "");
    EXPECT_EQ(shell.requests().first().showCommand, platform::SW_SHOWNORMAL);
}

TEST_F(ResultWindowExportTest, CsvTakesTheSeparatorOfTheSettingsAndACancelWritesNothing)
{
    // A CRC of 0xFFFFFFFF is written as the unsigned decimal 4294967295, as the expected CSV
    // shows.
    addFile("D:\\A\\foto.jpg", 10, 2)->Crc = 0xFFFFFFFF;
    addFile("D:\\B\\foto.jpg", 10, 2)->Crc = 0xFFFFFFFF;
    open(rmTwins);
    // With the separator setting at 1, fields are joined by ";", as the expected file shows.
    settings().setNumber(Setting::CsvSeparator, 1);
    window->cbOpenFileAfterExport->setChecked(false);

    SaveFileScript dialog;
    // The first click takes the answer and the second takes the cancel, in the order they were
    // queued.
    dialog.answer("D:\\Reports\\dvojníci.htm", efCsv).cancel();
    ShellExecuteScript shell;
    MessageBoxScript boxes;
    window->BitBtn1->click();

    // The filter decides the format: CSV, under the name with ".csv" added.
    EXPECT_EQ(reportFolder(), QStringList({"dvojníci.htm.csv"}));
    const QString date = ShortDateText(QDate::currentDate());
    // The first field, 2, is the group each file was added with; 10 is its size in bytes, and the
    // modification date uses the same short date format as ShortDateText.
    EXPECT_EQ(env.readFile("D:\\Reports\\dvojníci.htm.csv"),
              ("ID;\"Soubor / {skupina}\";\"Umístění / popis skupiny\";\"Velikost\";\"Změněn\";\"CRC32\"\r\n"
               "2;\"foto.jpg\";\"D:\\A\\\";\"10\";\"" +
               date +
               "\";\"4294967295\"\r\n"
               "2;\"foto.jpg\";\"D:\\B\\\";\"10\";\"" +
               date + "\";\"4294967295\"\r\n")
                  .toUtf8());
    EXPECT_TRUE(shell.requests().isEmpty()) << "opening after the export is off";

    // The dialog comes back with the last name and format; cancelling it
    // writes nothing, opens nothing and says nothing.
    window->BitBtn1->click();
    ASSERT_EQ(dialog.requests().size(), 2);
    EXPECT_EQ(dialog.requests().at(1).filterIndex, efCsv);
    EXPECT_EQ(dialog.requests().at(1).fileName, "D:\\Reports\\dvojníci.htm");
    EXPECT_EQ(reportFolder(), QStringList({"dvojníci.htm.csv"}));
    EXPECT_TRUE(shell.requests().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ResultWindowExportTest, AFileTheDialogDidNotOfferIsReplacedOnlyWhenTheUserSaysSo)
{
    addJunk();
    open(rmBigFiles);
    window->cbOpenFileAfterExport->setChecked(false);
    env.writeFile("D:\\Reports\\r.htm", "starý obsah");

    SaveFileScript dialog;
    // Two answers of "r" make the window add ".htm" and reach an existing file the dialog never
    // offered, so the window asks itself; the third answer already names r.htm, so the dialog's
    // own overwrite prompt covers it.
    dialog.answer("D:\\Reports\\r", efHtml).answer("D:\\Reports\\r", efHtml).answer("D:\\Reports\\r.htm", efHtml);
    {
        MessageBoxScript boxes;
        boxes.expect("Soubor D:\\Reports\\r.htm již existuje.", platform::IDNO);
        window->BitBtn1->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().caption, "Potvrzení");
        // The second button, No, is the default, so pressing Enter in the box keeps the old file.
        EXPECT_EQ(boxes.shown().first().flags & platform::MB_DEFMASK, unsigned(platform::MB_DEFBUTTON2));
    }
    EXPECT_EQ(env.readFile("D:\\Reports\\r.htm"), "starý obsah");
    EXPECT_EQ(reportFolder(), QStringList({"r.htm"}));
    {
        MessageBoxScript boxes;
        boxes.expect("již existuje", platform::IDYES);
        window->BitBtn1->click();
    }
    // After Yes the old content is replaced by a fresh HTML report.
    EXPECT_TRUE(env.readFile("D:\\Reports\\r.htm").startsWith("<html>\r\n"));

    // The name the dialog itself offered for replacing is not asked about again.
    env.writeFile("D:\\Reports\\r.htm", "starý obsah");
    MessageBoxScript boxes;
    window->BitBtn1->click();
    EXPECT_TRUE(env.readFile("D:\\Reports\\r.htm").startsWith("<html>\r\n"));
    EXPECT_EQ(reportFolder(), QStringList({"r.htm"}));
}

TEST_F(ResultWindowExportTest, FailuresAreReportedAndLeaveOldFilesAsTheyWere)
{
    // 300 rows make the CSV long enough to pass the 4096-byte limit set below, so the write fails
    // partway through.
    for (int i = 0; i < 300; ++i) {
        searcher.Results.AddFoundFile("D:\\Data\\", QStringLiteral("soubor%1.dat").arg(i), i, 45000.0, ikFile, clWindow,
                                      clWindowText, 0);
    }
    open(rmBigFiles);
    SaveFileScript dialog;
    ShellExecuteScript shell;

    // A folder that is not there.
    dialog.answer("D:\\Chybí\\report", efCsv);
    {
        MessageBoxScript boxes;
        boxes.expect("Chyba při ukládání souboru.");
        window->BitBtn1->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().caption, "Chyba");
    }
    // A missing folder produces the error box and leaves no file at all.
    EXPECT_FALSE(env.exists("D:\\Chybí\\report.csv"));

    // The disk fills up in the middle of the report.
    env.writeFile("D:\\Reports\\plný.csv", "předchozí export");
    dialog.answer("D:\\Reports\\plný.csv", efCsv);
    {
        MessageBoxScript boxes;
        boxes.expect("Chyba při ukládání souboru.");
        // The limit holds only inside this block, so later writes in the test are not cut short.
        const testsupport::FileSizeLimit limit(4096);
        window->BitBtn1->click();
    }
    // The earlier export of the same name survives the failed write unchanged.
    EXPECT_EQ(env.readFile("D:\\Reports\\plný.csv"), "předchozí export");
    EXPECT_EQ(reportFolder(), QStringList({"plný.csv"})) << "no partial file is left behind";
    EXPECT_TRUE(shell.requests().isEmpty()) << "a failed export opens nothing";

    // Written, but the desktop cannot open it: the report stays.
    shell.setAnswer(false);
    dialog.answer("D:\\Reports\\plný.csv", efCsv);
    {
        MessageBoxScript boxes;
        boxes.expect("Nemohu otevřít soubor");
        window->BitBtn1->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().caption, "Chyba...");
    }
    // 301 lines: one header line plus the 300 rows, each ending in CRLF.
    EXPECT_EQ(env.readFile("D:\\Reports\\plný.csv").count("\r\n"), 301);
}

TEST_F(ResultWindowExportTest, SelectByMaskThroughTheDialog)
{
    addJunk();
    open(rmJunk);
    MessageBoxScript boxes;

    // The callback runs when the mask dialog is shown modally, so it has to be registered before
    // the action is triggered.
    testsupport::whenModal<TExtension>([](TExtension* dialog) {
        EXPECT_FALSE(dialog->BitBtn1->isEnabled()) << "no rule yet";
        dialog->cbFileRule->click();
        dialog->cbFileMaskSelector->lineEdit()->selectAll();
        // "*.TMP" in upper case still matches the lower-case names, as the three rows below show.
        QTest::keyClicks(dialog->cbFileMaskSelector->lineEdit(), "*.TMP");
        dialog->BitBtn1->click();
    });
    window->pm2ByMask->trigger();
    // two.bak, t.dat and the recycle-bin row do not match, so they stay unmarked.
    EXPECT_EQ(highlighted(), QStringList({"one.tmp", "three.tmp", "empty.tmp"}));
    const QString nbsp(QChar(0xA0));
    // 100 B is the size of one.tmp.
    EXPECT_EQ(window->StatusBar1->panelText(0), "Soubor: 100  B");
    // The selected sizes add up as 100 + 30 + 0 = 130 B.
    EXPECT_EQ(window->StatusBar1->panelText(1), "Vybraných položek: 3 / 130  B");
    // The total is 100 + 2000 + 30 + 0 + 5 + 50 = 2185 B, with a no-break space as the digit group
    // separator.
    EXPECT_EQ(window->StatusBar1->panelText(2), "Celkem položek: 6 / 2" + nbsp + "185  B");
    EXPECT_TRUE(window->Button3->isEnabled());
    EXPECT_FALSE(window->Busy);

    // The dialog kept its rule; now the rows under D:\B are taken out of the
    // selection, the rest left as they are.
    testsupport::whenModal<TExtension>([](TExtension* dialog) {
        EXPECT_TRUE(dialog->cbFileRule->isChecked());
        EXPECT_EQ(dialog->cbFileMaskSelector->currentText(), "*.TMP");
        dialog->cbPathRule->click();
        dialog->cbPathMaskSelector->lineEdit()->selectAll();
        QTest::keyClicks(dialog->cbPathMaskSelector->lineEdit(), "d:\\b\\*");
        dialog->cbDeselectSelection->click();
        dialog->cbExcludeMask->click();
        // Return in the path box accepts the dialog in the same way as the OK button.
        QTest::keyClick(dialog->cbPathMaskSelector, Qt::Key_Return);
    });
    // This second action opens the same dialog, which still holds the rule set earlier.
    window->pmVyberMaska->trigger();
    // The lower-case path mask "d:\b\*" matches both rows under D:\B, so three.tmp and empty.tmp
    // are deselected and one.tmp stays selected.
    EXPECT_EQ(highlighted(), QStringList({"one.tmp"}));
    EXPECT_EQ(window->StatusBar1->panelText(1), "Vybraných položek: 1 / 100  B");
    // The results' checked count matches the marks painted in the list.
    EXPECT_EQ(searcher.Results.CheckedCount(), 1);

    // Both masks joined their histories in the settings file.
    const auto ini = OpenProgramIni("tamberly.ini");
    // Each new mask is added after the history entries that were already there.
    EXPECT_EQ(ini->ReadString("MaskSelector", "Masks", ""), "*.*;*.TMP");
    EXPECT_EQ(ini->ReadString("MaskSelector", "PathMasks", ""), "*;C:\\*;d:\\b\\*");
}

} // namespace
