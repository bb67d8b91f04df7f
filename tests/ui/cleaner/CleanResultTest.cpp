// The result window as the user works it: selection commands, clicks,
// sorting, deletion with its confirmations and blocking level, removal from
// the list, opening, closing and the window's settings file.

#include "ui/cleaner/TCleanResult.h"

#include "tests/ui/cleaner/ResultWindowFixture.h"
#include "tests/ui/cleaner/RowNames.h"

#include "core/IniFiles.h"
#include "core/Settings.h"
#include "engine/TDiskCleaner.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "platform/WinTypes.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/JunkNames.h"
#include "tests/support/StepClock.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/TLockSelector.h"
#include "ui/main/StartupWindows.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TInfoBox.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <unistd.h>

using testsupport::MessageBoxScript;

namespace {

class CleanResultTest : public ResultWindowFixture
{
protected:
    void open(int mode = rmJunk, quint8 level = 0) { ResultWindowFixture::open(mode, level); }

    ResultListView* view() const { return window->ListView1; }
    TFileInfo& rows() { return searcher.Results; }

    QStringList names() { return RowNames(rows()); }

    // One of the many files of an aborted deletion.
    static QString manyFile(int i) { return QStringLiteral("D:\\Many\\f%1.tmp").arg(i, 4, 10, QLatin1Char('0')); }

    // The many files, each deleted without its own question.
    void addManyFiles()
    {
        for (int i = 0; i < kMany; ++i) {
            addFile(manyFile(i), 1);
        }
        settings().setFlag(Setting::ConfirmEveryFile, false);
    }

    int manyOnDisk()
    {
        int count = 0;
        for (int i = 0; i < kMany; ++i) {
            count += env.exists(manyFile(i)) ? 1 : 0;
        }
        return count;
    }

    // A click on a button through its window, as the mouse gives it.
    static void clickOn(QWidget* button)
    {
        QWidget* top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    }

    // The user presses the progress box's abort button once it shows that
    // files are going.
    void abortOnceFilesGo(QTimer& press)
    {
        QObject::connect(&press, &QTimer::timeout, &press, [&press] {
            if (InfoBox->isVisible() && InfoBox->Progress->value() > 0) {
                press.stop();
                clickOn(InfoBox->Button1);
            }
        });
        press.start(0);
    }

    static constexpr int kMany = 3000;

    // After a deletion of the many files stopped part way: some rows are
    // left, and they are exactly the files still on the disk.
    void expectStoppedDeletionMatchesTheDisk()
    {
        const int left = rows().Count();
        EXPECT_GT(left, 0);
        EXPECT_LT(left, kMany);
        EXPECT_EQ(manyOnDisk(), left);
    }

    // The status bar describes exactly the highlighted rows.
    void expectStatusMatchesHighlight()
    {
        qint64 size = 0;
        int count = 0;
        const QAbstractItemModel* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(CleanResultModel::MarkedRole).toBool()) {
                size += searcher.Results.Items(row)->Size;
                ++count;
            }
        }
        EXPECT_EQ(rows().CheckedCount(), count);
        EXPECT_EQ(rows().CheckedSize(), size);
        EXPECT_EQ(window->StatusBar1->panelText(1), SelectedItemsText(rows()));
        EXPECT_EQ(window->StatusBar1->panelText(2), TotalItemsText(rows()));
        EXPECT_EQ(model->rowCount(), rows().Count());
        EXPECT_EQ(window->Button3->isEnabled(), count > 0);
        EXPECT_EQ(window->BitBtn5->isEnabled(), count > 0);
    }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect rect = view()->visualRect(view()->model()->index(row, 0));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    void selectNames(const QStringList& wanted)
    {
        for (int i = 0; i < rows().Count(); ++i) {
            rows().Items(i)->SetChecked(wanted.contains(rows().Items(i)->FileName));
        }
        window->Model()->marksChanged();
        window->FillStatusBar();
    }
};

TEST_F(CleanResultTest, ModesGiveColumnsSortingAndLegend)
{
    searcher.AddMaskGroup("*.tmp", "", true);
    searcher.GetIncludeGroup(0)->SetName("Odpadky");
    searcher.AddMaskGroup("*.log", "", false);
    searcher.SetInclude(ciTemp);
    addJunk();
    const struct
    {
        int mode;
        int columns;
        bool sorting;
        bool legend;
    } cases[] = {{rmJunk, 4, true, true}, {rmBigFiles, 4, true, false}, {rmTwins, 5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(c.mode, 2);
        EXPECT_EQ(view()->model()->columnCount(), c.columns);
        EXPECT_EQ(view()->horizontalHeader()->sectionsClickable(), c.sorting);
        EXPECT_EQ(window->pmSeradit->isEnabled(), c.sorting);
        EXPECT_EQ(window->Panel7->isVisible(), c.legend);
        QStringList legend;
        for (QLabel* label : window->sbLegenda->widget()->findChildren<QLabel*>()) {
            legend << label->text();
        }
        // The enabled group, then the temporary folders.
        EXPECT_EQ(legend, c.legend ? QStringList({"Odpadky", SpecialGroupNames[gidTempDir]}) : QStringList());

        const QStringList before = names();
        QTest::mouseClick(view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(view()->horizontalHeader()->sectionPosition(rcSize) + 5, 5));
        EXPECT_EQ(names() != before, c.sorting);
        rows().Sort(4, false);
    }
}

// The name and folder columns are as wide as the widest of the texts of
// the most characters, over every row of a long list, as the list shows the
// texts: of texts of one length the latest to come in are measured (a longer
// one pushes out the first), a name spelled longer than it shows counts as
// it shows, and a folder far down the list counts.
TEST_F(CleanResultTest, ColumnsFitTheWidestOfTheLongestTexts)
{
    settings().setFlag(Setting::ResizeColumns, false);
    // 55 letters and two private-use characters: spelled with 61 characters, shown with 57.
    const QString spelledLonger = platform::windowsNameFromHost(QByteArray(55, 'W') + "\xef\x80\xba\xef\x80\xba");
    const QString wideFolder = "D:\\" + QString(80, 'M') + "\\";
    for (int i = 0; i < 40000; ++i) {
        QString name = QStringLiteral("f%1.tmp").arg(i);
        if (i == 100) {
            name = QString(60, 'W');
        } else if (i > 100 && i < 140) {
            name = QString(60, 'n');
        } else if (i == 200) {
            name = QString(61, 'n');
        } else if (i == 20000) {
            name = spelledLonger;
        } else if (i == 30000) {
            name = QString(60, 'W');
        }
        const QString folder = i == 35000 ? wideFolder : QStringLiteral("D:\\F%1\\").arg(i / 500);
        searcher.Results.AddFoundFile(folder, name, 1, 44000.0, ikFile, clWindow, clWindowText, 0);
    }
    open();
    const FontUnits u(view());
    const int nameWidth = u.metrics().horizontalAdvance(QString(61, 'n')) + FontUnits::CellPadding;
    const int folderWidth = u.metrics().horizontalAdvance(wideFolder) + FontUnits::CellPadding;
    ASSERT_GT(nameWidth, u.x(150));
    EXPECT_EQ(view()->columnWidth(rcName), nameWidth);
    EXPECT_EQ(view()->columnWidth(rcFolder), folderWidth);
    // The same as measuring the list's own texts.
    EXPECT_EQ(u.widestCell(*view()->model(), rcName), nameWidth);
    EXPECT_EQ(u.widestCell(*view()->model(), rcFolder), folderWidth);
}

// With "Resize columns" on, the figures stay whole inside the list at any
// width the window can have, and the names and folders give way: elided in
// the middle, a cut name shows whole in its tooltip. Where there is room the
// folder column takes the rest of the list's width.
TEST_F(CleanResultTest, FiguresStayWholeAndNamesGiveWayAtAnyWidth)
{
    settings().setFlag(Setting::ResizeColumns, true);
    const QString name = "Předběžný návrh smlouvy o dílo – připomínky právního oddělení (verze 3).docx";
    const QString folder = "D:\\Výběrové řízení na dodávku zdravotnické techniky 2024\\Přílohy a podklady od "
                           "dodavatelů\\Zpracované návrhy smluv\\";
    for (int i = 0; i < 30; ++i) {
        TFileInfoItem* item =
            searcher.Results.AddFoundFile(folder, QStringLiteral("%1 %2").arg(i).arg(name), 734003200LL * (i + 1),
                                          44000.0, ikFile, clWindow, clWindowText, qint16(i / 2));
        item->Crc = 0xDEADBEEFu;
    }
    for (const int mode : {rmBigFiles, rmTwins}) {
        SCOPED_TRACE(mode);
        open(mode, 2);
        const QHeaderView* header = view()->horizontalHeader();
        const int least = std::max(window->minimumWidth(), window->minimumSizeHint().width());
        for (const int width : {least, least + 150, 1000, 2400}) {
            SCOPED_TRACE(width);
            window->resize(width, window->height());
            QCoreApplication::processEvents();
            const int room = view()->viewport()->width();
            int total = 0;
            for (int column = 0; column < header->count(); ++column) {
                total += header->sectionSize(column);
                EXPECT_LE(header->sectionPosition(column) + header->sectionSize(column), room) << column;
            }
            // Each figure of the largest row whole in its column.
            const QModelIndex largest = view()->model()->index(rows().Count() - 1, 0);
            for (const int column : {int(rcSize), int(rcDate), int(rcCrc)}) {
                if (column >= header->count()) {
                    continue;
                }
                const QString text = largest.siblingAtColumn(column).data().toString();
                EXPECT_GE(header->sectionSize(column), view()->fontMetrics().horizontalAdvance(text) + 6)
                    << text.toStdString();
            }
            if (width == 2400) {
                EXPECT_EQ(total, std::min(room, view()->width() - 24));
                EXPECT_GE(header->sectionSize(rcName),
                          view()->fontMetrics().horizontalAdvance(largest.data().toString()));
            }
        }
        // At the narrowest, a name is cut; resting the mouse on it shows it whole.
        window->resize(least, window->height());
        QCoreApplication::processEvents();
        const QModelIndex first = view()->model()->index(0, rcName);
        ASSERT_GT(view()->fontMetrics().horizontalAdvance(first.data().toString()), header->sectionSize(rcName));
        QTest::mouseMove(view()->viewport(), view()->visualRect(first).center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
        EXPECT_EQ(QToolTip::text(), first.data().toString());
        QToolTip::hideText();
        window.reset();
    }
}

// While the columns of a long list are measured (its rows read beside the
// window) the window lets its events through, and its commands wait.
TEST_F(CleanResultTest, CommandsWaitWhileTheColumnsAreMeasured)
{
    for (int i = 0; i < 40000; ++i) {
        searcher.Results.AddFoundFile("D:\\M\\", QStringLiteral("f%1").arg(i), 1, 44000.0, ikFile, clWindow,
                                      clWindowText, 0);
    }
    const testsupport::StepClock stepping;
    const platform::ScopedClock clock(stepping);
    int fired = 0;
    bool waited = false;
    QTimer::singleShot(0, [&] {
        ++fired;
        waited = window && window->CommandRunning() && window->ListView1->locked();
    });
    open();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window->CommandRunning());
    EXPECT_FALSE(window->ListView1->locked());
}

TEST_F(CleanResultTest, SelectionCommandsAndTheStatusBar)
{
    addJunk();
    open();
    EXPECT_EQ(window->lbSafetyLight->text(), "Bez omezení");
    expectStatusMatchesHighlight();
    EXPECT_EQ(window->StatusBar1->panelText(0), "");

    window->pmVyberVsechny->trigger();
    EXPECT_EQ(highlighted().size(), 6);
    expectStatusMatchesHighlight();

    window->pmZrusVyber->trigger();
    EXPECT_TRUE(highlighted().isEmpty());
    expectStatusMatchesHighlight();

    window->PMZeroesM->trigger();
    EXPECT_EQ(highlighted(), QStringList({"empty.tmp"}));
    expectStatusMatchesHighlight();

    window->pmInvertujVyber->trigger();
    EXPECT_EQ(highlighted().size(), 5);
    EXPECT_FALSE(highlighted().contains("empty.tmp"));
    expectStatusMatchesHighlight();

    // The whole folder of the first selected row, its subfolders included.
    selectNames({"one.tmp"});
    window->pmVyberSlozku->trigger();
    EXPECT_EQ(highlighted(), QStringList({"one.tmp", "two.bak"}));
    expectStatusMatchesHighlight();
    EXPECT_EQ(window->StatusBar1->panelText(0), "Soubor: 100  B");

    window->pmZrusVyber->trigger();
    window->pmVyberSlozku->trigger(); // nothing selected: nothing to do
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(window->Gauge1->value(), 0);
}

TEST_F(CleanResultTest, SelectByMaskAppliesTheDialogsRule)
{
    addJunk();
    open();
    selectNames({"two.bak"});
    TMaskSelectionRule tmp;
    tmp.FileRule = true;
    tmp.FileMask = "*.TMP";
    tmp.DeselectFirst = false;
    window->SelectByMask(tmp);
    EXPECT_EQ(highlighted(), QStringList({"one.tmp", "two.bak", "three.tmp", "empty.tmp"}));
    expectStatusMatchesHighlight();

    TMaskSelectionRule exclude;
    exclude.PathRule = true;
    exclude.PathMask = "d:\\b\\";
    exclude.DeselectFirst = false;
    exclude.Exclude = true;
    window->SelectByMask(exclude);
    EXPECT_EQ(highlighted(), QStringList({"one.tmp", "two.bak"}));
    expectStatusMatchesHighlight();

    // A mask the matcher cannot read is reported; the window stays usable.
    TMaskSelectionRule broken;
    broken.FileRule = true;
    broken.FileMask = "[a-";
    {
        MessageBoxScript boxes;
        boxes.expect("'[a-' is an invalid mask at");
        window->SelectByMask(broken);
    }
    EXPECT_FALSE(window->Busy);
    EXPECT_FALSE(window->CommandRunning());
    EXPECT_TRUE(view()->isVisible());
    expectStatusMatchesHighlight();

    // The command shows the select-by-mask dialog; cancelling it changes nothing.
    const QStringList before = highlighted();
    testsupport::whenModal<QDialog>([](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "Extension");
        dialog->reject();
    });
    window->pmVyberMaska->trigger();
    EXPECT_EQ(highlighted(), before);
    EXPECT_FALSE(window->Busy);
}

TEST_F(CleanResultTest, ClicksSelectLikeAList)
{
    addJunk();
    open();
    click(1);
    EXPECT_EQ(highlighted(), QStringList({"two.bak"}));
    click(3, Qt::ControlModifier);
    EXPECT_EQ(highlighted(), QStringList({"two.bak", "empty.tmp"}));
    click(1, Qt::ControlModifier);
    EXPECT_EQ(highlighted(), QStringList({"empty.tmp"}));
    // The last Ctrl+click set the anchor.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(highlighted(), QStringList({"two.bak", "three.tmp", "empty.tmp", "t.dat", "{Odpadkový koš}"}));
    expectStatusMatchesHighlight();
    EXPECT_EQ(window->StatusBar1->panelText(0), "Soubor: 2" + QString(QChar(0xA0)) + "000  B");
    QTest::keyClick(view(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(highlighted(), QStringList({"two.bak", "three.tmp", "empty.tmp", "t.dat"}));
    QTest::keyClick(view(), Qt::Key_Home);
    EXPECT_EQ(highlighted(), QStringList({"one.tmp"}));
    expectStatusMatchesHighlight();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(highlighted().size(), 6);
    expectStatusMatchesHighlight();
}

TEST_F(CleanResultTest, SortingKeepsTheSelectionOnItsRows)
{
    addJunk();
    open();
    selectNames({"two.bak", "three.tmp"});
    window->pmSeradit->actions().at(3)->trigger(); // "Podle velikosti": largest first
    EXPECT_EQ(names().first(), "two.bak");
    EXPECT_FALSE(window->ColumnSortDescending);
    EXPECT_EQ(highlighted(), QStringList({"two.bak", "three.tmp"}));
    expectStatusMatchesHighlight();

    // A click on the size column sorts ascending; the next one descending.
    const QPoint sizeHeader(view()->horizontalHeader()->sectionPosition(rcSize) + 5, 5);
    QTest::mouseClick(view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(names().first(), "empty.tmp");
    QTest::mouseClick(view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(names().first(), "two.bak");
    EXPECT_EQ(highlighted(), QStringList({"two.bak", "three.tmp"}));
    // The row the user clicks is the row that gets selected.
    click(0);
    EXPECT_EQ(highlighted(), QStringList({"two.bak"}));
}

TEST_F(CleanResultTest, AHeaderSortOfALongListLetsEventsThroughWhileCommandsWait)
{
    // The same rows in a list of its own, sorted there directly.
    TFileInfo expected;
    for (int i = 0; i < 20000; ++i) {
        const QString name = QStringLiteral("f%1.tmp").arg((i * 7919) % 20000);
        for (TFileInfo* list : {&searcher.Results, &expected}) {
            list->AddFoundFile("D:\\S\\", name, i, 44000.0, ikFile, clWindow, clWindowText, 0);
        }
    }
    expected.Sort(0, false);
    open();
    int fired = 0;
    bool waited = false;
    QTimer::singleShot(0, [&] {
        ++fired;
        waited = window->CommandRunning() && window->ListView1->locked();
    });
    const QPoint nameHeader(view()->horizontalHeader()->sectionPosition(rcName) + 5, 5);
    QTest::mouseClick(view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, nameHeader);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window->CommandRunning());
    EXPECT_FALSE(window->ListView1->locked());
    EXPECT_EQ(names(), RowNames(expected));
}

TEST_F(CleanResultTest, DeleteAsksOnceThenDeletesTheSelectedFiles)
{
    addJunk();
    TFileInfoItem* stubborn = addFile("D:\\B\\locked.tmp", 7);
    ASSERT_TRUE(platform::setFileAttributes("D:\\B\\locked.tmp", platform::faReadOnly));
    stubborn->ReadSizeAndDate(); // read-only as the search found it
    settings().setFlag(Setting::ConfirmEveryFile, false);
    settings().setFlag(Setting::DestroyReadOnly, false); // the read-only attribute stays
    settings().setColour(Setting::ColorNonDeletedBg, 0x00FFFF);
    open();
    window->cbMazatDoKose->setChecked(false);
    EXPECT_FALSE(window->cbOdstranitRO->isChecked());
    // A row of a kind the window does not know is left alone.
    searcher.Results.AddEntry("?", "{?}", 3, clWindow, clWindowText, 0, false);
    window->Model()->syncRowCount();
    selectNames({"one.tmp", "three.tmp", "locked.tmp", "{?}"});
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat 4 vybraných položek?", platform::IDNO);
        window->Button3->click();
    }
    EXPECT_TRUE(env.exists("D:\\A\\one.tmp"));
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat 4 vybraných položek?", platform::IDYES);
        window->pmSmazat->trigger();
        EXPECT_EQ(boxes.shown().first().caption, "Potvrzení");
    }
    EXPECT_FALSE(env.exists("D:\\A\\one.tmp"));
    EXPECT_FALSE(env.exists("D:\\B\\three.tmp"));
    EXPECT_TRUE(env.exists("D:\\B\\locked.tmp"));
    EXPECT_TRUE(env.exists("D:\\A\\Sub\\two.bak"));
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_EQ(names(), QStringList({"two.bak", "empty.tmp", "t.dat", "{Odpadkový koš}", "locked.tmp", "{?}"}));
    EXPECT_EQ(stubborn->BkColor, 0x00FFFFu);
    EXPECT_TRUE(highlighted().isEmpty());
    expectStatusMatchesHighlight();
    EXPECT_EQ(rows().TotalSize(), 2000 + 0 + 5 + 50 + 7);
    platform::setFileAttributes("D:\\B\\locked.tmp", 0);
}

// A junk search over names holding ":", "*", "?", "\\", a newline, bytes
// that are not UTF-8 and the private-use characters that spell them, beside
// a link "x:" that leads out of the tree: the user clicks each row in turn
// and presses Del, and exactly that row's file goes, directly or to the
// recycle bin.
TEST_F(CleanResultTest, DeletingEachRowDeletesExactlyItsFile)
{
    env.makeFolder("D:\\Junk");
    env.writeFile("D:\\Outside\\victim.dat", "outside");
    const QByteArray junk = platform::toHostBytes("D:\\Junk");
    const std::vector<testsupport::JunkFile> files = testsupport::makeJunkNames(junk);
    ASSERT_EQ(::symlink(env.hostPath("D:\\Outside").toLocal8Bit().constData(), (junk + "/x:").constData()), 0);
    searcher.AddMaskGroup("*.tmp;*.dat", "", true);
    searcher.Folders.Add("D:\\Junk\\");
    searcher.Execute();
    ASSERT_EQ(rows().Count(), int(files.size()));

    settings().setFlag(Setting::ConfirmEveryFile, false);
    open();
    std::set<QByteArray> left;
    for (const testsupport::JunkFile& file : files) {
        left.insert(file.hostPath);
    }
    for (int round = 0; rows().Count() > 0; ++round) {
        const TFileInfoItem* row = rows().Items(0);
        const QByteArray host = platform::toHostBytes(row->GetFullName());
        SCOPED_TRACE(host.toHex().toStdString());
        // The list shows the name as the host has it: its own text when that
        // is UTF-8 without control characters.
        const QString shown = view()->model()->index(0, rcName).data().toString();
        EXPECT_EQ(shown, platform::displayName(row->FileName));
        const QByteArray hostName = host.mid(host.lastIndexOf('/') + 1);
        if (QString::fromUtf8(hostName).toUtf8() == hostName &&
            std::none_of(hostName.begin(), hostName.end(), [](char c) { return uchar(c) < 0x20; })) {
            EXPECT_EQ(shown, QString::fromUtf8(hostName));
        }
        window->cbMazatDoKose->setChecked(round % 2 == 1);
        // The window is active again once the last question has gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(0);
        ASSERT_EQ(highlighted(), QStringList({shown}));
        {
            MessageBoxScript boxes;
            boxes.expect("Opravdu si přejete smazat 1 vybraných položek?", platform::IDYES);
            QTest::keyClick(view(), Qt::Key_Delete);
            ASSERT_EQ(boxes.pending(), 0);
        }
        ASSERT_EQ(left.erase(host), 1u) << "a row of no fixture file";
        for (const testsupport::JunkFile& file : files) {
            EXPECT_EQ(testsupport::hostEntryExists(file.hostPath), left.count(file.hostPath) == 1)
                << file.hostPath.toHex().toStdString();
        }
        ASSERT_EQ(rows().Count(), int(left.size()));
    }
    EXPECT_EQ(env.readFile("D:\\Outside\\victim.dat"), "outside");
    EXPECT_TRUE(testsupport::hostEntryExists(junk + "/x:"));
    platform::TrashInfo trash;
    platform::queryTrash(trash);
    EXPECT_EQ(trash.count, qint64(files.size() / 2));
}

TEST_F(CleanResultTest, DeleteGoesToTheRecycleBinWhenAsked)
{
    addFile("D:\\A\\one.tmp", 10);
    addFile("D:\\A\\two.tmp", 20);
    open();
    ASSERT_TRUE(window->cbMazatDoKose->isChecked()); // the default of "mossbrin.ini"
    selectNames({"two.tmp"});
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete smazat 1 vybraných položek?", platform::IDYES);
    window->Button3Click();
    EXPECT_FALSE(env.exists("D:\\A\\two.tmp"));
    platform::TrashInfo trash;
    platform::queryTrash(trash);
    EXPECT_EQ(trash.count, 1);
    EXPECT_EQ(trash.size, 20);
    EXPECT_EQ(names(), QStringList({"one.tmp"}));
}

TEST_F(CleanResultTest, AbortedDeletionLeavesTheListAsTheDiskIs)
{
    addManyFiles();
    open();
    // To the recycle bin, which takes long enough for the progress box to show.
    window->cbMazatDoKose->setChecked(true);
    window->pmVyberVsechny->trigger();
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete smazat 3000 vybraných položek?", platform::IDYES)
        .expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDYES);
    QTimer press;
    abortOnceFilesGo(press);
    window->Button3Click();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_FALSE(InfoBox->isVisible());
    expectStoppedDeletionMatchesTheDisk();
    for (int i = 0; i < rows().Count(); ++i) {
        EXPECT_TRUE(env.exists(rows().Items(i)->GetFullName()));
    }
    EXPECT_TRUE(highlighted().isEmpty());
    expectStatusMatchesHighlight();
}

// The result window runs modally while it deletes; the progress box over it
// still takes a real click on its abort button through the window system.
TEST_F(CleanResultTest, AMouseClickOnAbortStopsTheDeletionOfTheModalWindow)
{
    addManyFiles();
    window = std::make_unique<TCleanResult>();
    window->SearchResult = &searcher;
    window->SearchMode = rmJunk;
    window->SetSafetyLevel(0);
    window->cbMazatDoKose->setChecked(true);
    MessageBoxScript boxes;
    boxes.expect("Opravdu si přejete smazat 3000 vybraných položek?", platform::IDYES)
        .expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDYES);
    QTimer press;
    bool deleted = false;
    testsupport::whenModal<TCleanResult>([&](TCleanResult* modal) {
        modal->pmVyberVsechny->trigger();
        abortOnceFilesGo(press);
        clickOn(modal->Button3);
        deleted = true;
        modal->done(2);
    });
    window->exec();
    ASSERT_TRUE(deleted);
    EXPECT_EQ(boxes.pending(), 0);
    expectStoppedDeletionMatchesTheDisk();
}

// While the user is asked whether to stop, no further file is begun (the
// one being moved when the question came may still arrive in the bin);
// answering no lets the deletion finish.
TEST_F(CleanResultTest, NothingIsDeletedWhileTheAbortQuestionIsOpen)
{
    addManyFiles();
    open();
    window->cbMazatDoKose->setChecked(true);
    window->pmVyberVsechny->trigger();
    int whenAsked = -1;
    bool begunWhileAsked = false;
    const platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            if (request.text.contains(QStringLiteral("přerušit prováděnou akci"))) {
                whenAsked = manyOnDisk();
                // Unheld, the deletion would take hundreds of files within this time.
                begunWhileAsked = QTest::qWaitFor([&] { return whenAsked - manyOnDisk() > 1; }, 500);
                return platform::IDNO;
            }
            return platform::IDYES; // "Opravdu si přejete smazat 3000 vybraných položek?"
        });
    QTimer press;
    abortOnceFilesGo(press);
    window->Button3Click();
    platform::setMessageBoxHandler(previous);
    ASSERT_GT(whenAsked, 0) << "asked while files were still there";
    EXPECT_FALSE(begunWhileAsked) << "files begun while the question was open";
    EXPECT_EQ(manyOnDisk(), 0);
    EXPECT_EQ(rows().Count(), 0);
}

TEST_F(CleanResultTest, PerFileQuestionAnswersYesNoCancel)
{
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "d.tmp", "e.tmp"}) {
        addFile(QStringLiteral("D:\\X\\") + name, 3);
    }
    settings().setFlag(Setting::ConfirmEveryFile, true);
    open();
    window->cbMazatDoKose->setChecked(false);
    // A flag left over from the progress box's last use must not stop this command.
    InfoBox->Aborted = true;
    window->pmVyberVsechny->trigger();
    {
        MessageBoxScript boxes;
        boxes.expect("D:\\X\\a.tmp", platform::IDYES)
            .expect("D:\\X\\b.tmp", platform::IDNO)
            .expect("D:\\X\\c.tmp", platform::IDCANCEL);
        window->Button3Click();
        ASSERT_EQ(boxes.shown().size(), 3);
        EXPECT_EQ(boxes.shown().first().text, "Smazat\n\rD:\\X\\a.tmp ?");
        EXPECT_EQ(boxes.shown().first().flags, unsigned(platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION));
    }
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_FALSE(env.exists("D:\\X\\a.tmp"));
    for (const char* kept : {"D:\\X\\b.tmp", "D:\\X\\c.tmp", "D:\\X\\d.tmp", "D:\\X\\e.tmp"}) {
        EXPECT_TRUE(env.exists(kept)) << kept;
    }
    EXPECT_EQ(names(), QStringList({"b.tmp", "c.tmp", "d.tmp", "e.tmp"}));
    // The skipped file is marked; the stopped one and those after it are not.
    EXPECT_EQ(rows().Items(0)->BkColor, settings().colour(Setting::ColorNonDeletedBg));
    EXPECT_EQ(rows().Items(1)->BkColor, clWindow);
    EXPECT_TRUE(highlighted().isEmpty());
    expectStatusMatchesHighlight();
    // The searcher keeps no handler that points into the window.
    EXPECT_FALSE(searcher.OnConfirmDelete);
}

TEST_F(CleanResultTest, BlockedLevelRefusesDeletionButRemovesFromTheList)
{
    addJunk();
    open(rmBigFiles, 2);
    EXPECT_EQ(window->lbSafetyLight->text(), "Blokováno");
    window->pmVyberVsechny->trigger();
    {
        MessageBoxScript boxes;
        boxes.expect("Mazání souborů je blokováno.");
        window->Button3->click();
        EXPECT_EQ(boxes.shown().first().flags, unsigned(platform::MB_OK | platform::MB_ICONERROR));
    }
    EXPECT_EQ(rows().Count(), 6);
    EXPECT_TRUE(env.exists("D:\\A\\one.tmp"));

    window->pmZrusVyber->trigger();
    {
        MessageBoxScript boxes;
        boxes.expect("Nejsou vybrané žádné položky...");
        window->BitBtn5Click();
    }
    selectNames({"one.tmp", "empty.tmp"});
    {
        MessageBoxScript boxes;
        boxes.expect("Funkce odebere z tohoto seznamu vybrané položky.", platform::IDNO);
        window->pmOdebrat->trigger();
    }
    EXPECT_EQ(rows().Count(), 6);
    {
        MessageBoxScript boxes;
        boxes.expect("Funkce odebere z tohoto seznamu vybrané položky.\rZ disku nebudou fyzicky smazány žádné "
                     "soubory.\r\rPokračovat?",
                     platform::IDYES);
        window->BitBtn5->click();
        EXPECT_EQ(boxes.shown().first().caption, "Infomrace...");
    }
    EXPECT_EQ(names(), QStringList({"two.bak", "three.tmp", "t.dat", "{Odpadkový koš}"}));
    EXPECT_TRUE(env.exists("D:\\A\\one.tmp"));
    EXPECT_TRUE(env.exists("D:\\B\\empty.tmp"));
    EXPECT_TRUE(highlighted().isEmpty());
    expectStatusMatchesHighlight();
}

TEST_F(CleanResultTest, NothingSelectedRefusesDeletion)
{
    addJunk();
    open();
    MessageBoxScript boxes;
    boxes.expect("Nejsou vybrané žádné položky.");
    window->Button3Click();
    EXPECT_EQ(boxes.shown().first().text, "Nejsou vybrané žádné položky.");
}

TEST_F(CleanResultTest, BlockingLevelDialog)
{
    addJunk();
    open(rmJunk, 0);
    const struct
    {
        bool blocked;
        bool ok;
        quint8 levelAfter;
        const char* caption;
    } steps[] = {
        {true, false, 0, "Bez omezení"},
        {true, true, 2, "Blokováno"},
        {false, true, 0, "Bez omezení"},
    };
    for (const auto& step : steps) {
        testsupport::whenModal<TLockSelector>([&](TLockSelector* dialog) {
            EXPECT_EQ(dialog->rbOmezeniZapnuto->isChecked(), window->GetSafetyLevel() != 0);
            (step.blocked ? dialog->rbOmezeniZapnuto : dialog->rbOmezeniVypnuto)->setChecked(true);
            (step.ok ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        });
        window->Button1->click();
        EXPECT_EQ(window->GetSafetyLevel(), step.levelAfter);
        EXPECT_EQ(window->lbSafetyLight->text(), step.caption);
    }
}

TEST_F(CleanResultTest, DuplicateGroupsAreRenumberedAfterRemoval)
{
    for (qint16 group = 2; group <= 5; ++group) {
        addFile(QStringLiteral("D:\\T\\g%1a").arg(group), 4, group);
        addFile(QStringLiteral("D:\\T\\g%1b").arg(group), 4, group);
    }
    open(rmTwins, 2);
    selectNames({"g3a", "g3b"});
    {
        MessageBoxScript boxes;
        boxes.expect("Funkce odebere", platform::IDYES);
        window->BitBtn5Click();
    }
    const auto groups = [&] {
        QList<int> result;
        for (int i = 0; i < rows().Count(); ++i) {
            result << rows().Items(i)->Group;
        }
        return result;
    };
    EXPECT_EQ(groups(), QList<int>({2, 2, 3, 3, 4, 4}));

    // Deleting: the first selected file stays (read-only), the group after it
    // goes; the groups still alternate around the row that stayed.
    ASSERT_TRUE(platform::setFileAttributes("D:\\T\\g2b", platform::faReadOnly));
    for (int i = 0; i < rows().Count(); ++i) {
        if (rows().Items(i)->FileName == "g2b") {
            rows().Items(i)->ReadSizeAndDate(); // read-only as the search found it
        }
    }
    window->cbOdstranitRO->setChecked(false);
    window->cbMazatDoKose->setChecked(false);
    window->SetSafetyLevel(0);
    selectNames({"g2b", "g4a", "g4b"});
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat 3 vybraných položek?", platform::IDYES);
        window->Button3Click();
    }
    EXPECT_EQ(names(), QStringList({"g2a", "g2b", "g5a", "g5b"}));
    EXPECT_EQ(groups(), QList<int>({2, 2, 3, 3}));
    platform::setFileAttributes("D:\\T\\g2b", 0);
}

TEST_F(CleanResultTest, CommandsWaitWhileAWalkRuns)
{
    // Enough rows for the select-all walk to pump events on its way.
    for (int i = 0; i < 2000; ++i) {
        searcher.Results.AddFoundFile("D:\\M\\", QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')), 2000 - i,
                                      44000.0, ikFile, clWindow, clWindowText, 0);
    }
    open();
    const QStringList before = names();
    int fired = 0;
    QTimer::singleShot(0, window.get(), [&] {
        ++fired;
        EXPECT_TRUE(window->CommandRunning());
        // None of these may act (or ask) inside the walk.
        window->pmSmazat->trigger();
        window->BitBtn5->click();
        window->BitBtn2->click();
        window->close();
        window->ListView1ColumnClick(rcSize);
        window->pmInvertujVyber->trigger();
        click(0);
    });
    window->SelectAllClick();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(names(), before);
    EXPECT_EQ(highlighted().size(), 2000);
    expectStatusMatchesHighlight();
}

TEST_F(CleanResultTest, OpenCommandsActOnTheFirstSelectedFile)
{
    addJunk();
    open();
    testsupport::ShellExecuteScript shell;
    window->OpenShell(); // nothing selected: nothing happens
    EXPECT_TRUE(shell.requests().isEmpty());
    selectNames({"two.bak", "three.tmp"});
    window->btnOtevrit->click();
    ASSERT_EQ(shell.requests().size(), 1);
    EXPECT_EQ(shell.requests().first().target, "D:\\A\\Sub\\two.bak");
    EXPECT_EQ(shell.requests().first().directory, "D:\\A\\Sub\\");
    EXPECT_EQ(shell.requests().first().verb, "");

    shell.setAnswer(false);
    {
        MessageBoxScript boxes;
        boxes.expect("K připoně tohoto soubou není asociován žádný program");
        window->pmOtevritAsociovanym->trigger();
        EXPECT_EQ(boxes.shown().first().caption, "Chyba...");
    }
    {
        MessageBoxScript boxes;
        boxes.expect("Nepodařilo se spustit NOTEPAD (poznámkový blok)");
        window->pmOtevritJakoText->trigger();
    }
    testsupport::ArgumentRecorder notepad(env, "notepad.exe");
    window->pm3OpenText->trigger();
    ASSERT_TRUE(notepad.waitForLines(1));
    EXPECT_EQ(notepad.log().trimmed(), "[" + env.hostPath("D:\\A\\Sub\\two.bak") + "]");
    {
        // No file manager: the command says so.
        env.setHostValue("Programs", "explorer", env.root() + "/no-such-program");
        MessageBoxScript boxes;
        boxes.expect("Složku „D:\\A\\Sub\\“ se nepodařilo otevřít ve správci souborů: program „" + env.root() +
                     "/no-such-program“ nebyl nalezen.");
        window->pmOtevritSlozku->trigger();
    }
    testsupport::ArgumentRecorder explorer(env, "explorer");
    window->pmOtevritSlozku->trigger();
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log().trimmed(), "[" + env.hostPath("D:\\A\\Sub\\") + "]");
}

TEST_F(CleanResultTest, OptionsFromTheSettingsWindowAndTheSettingsFile)
{
    const QString iniPath = platform::windowsDirectory() + "\\mossbrin.ini";
    env.writeFile(iniPath, "[DiskCleaner]\r\nDelete to recycle bin=0\r\n");
    addJunk();
    settings().setFlag(Setting::DestroyReadOnly, true);
    settings().setFlag(Setting::AutoSelectResults, true); // select everything at show
    open();
    EXPECT_FALSE(window->cbMazatDoKose->isChecked());
    EXPECT_TRUE(window->cbOdstranitRO->isChecked());
    EXPECT_EQ(highlighted().size(), 6);
    expectStatusMatchesHighlight();

    // Closing by the frame asks nothing and keeps the choice.
    window->cbMazatDoKose->setChecked(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(OpenIniAt(iniPath)->ReadBool("DiskCleaner", "Delete to recycle bin", false));
}

TEST_F(CleanResultTest, ClosingSavesTheChoiceWhileTheWindowAnswers)
{
    const QString iniPath = platform::windowsDirectory() + "\\mossbrin.ini";
    addJunk();
    open();
    window->cbMazatDoKose->setChecked(false);
    int fired = 0;
    bool waited = false;
    QTimer::singleShot(0, [&] {
        ++fired;
        waited = window->CommandRunning() && window->ListView1->locked();
    });
    window->close();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(OpenIniAt(iniPath)->ReadBool("DiskCleaner", "Delete to recycle bin", true));
}

TEST_F(CleanResultTest, CloseAsksOnlyWithRows)
{
    addJunk();
    open();
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu chcete odejít?", platform::IDNO);
        window->BitBtn2->click();
        EXPECT_EQ(boxes.shown().first().caption, "Potvrzení...");
    }
    EXPECT_TRUE(window->isVisible());
    {
        MessageBoxScript boxes;
        boxes.expect("Opravdu chcete odejít?", platform::IDYES);
        QTest::keyClick(window.get(), Qt::Key_Escape);
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), 2);

    searcher.Results.Clear();
    open();
    EXPECT_FALSE(window->btnVybrat->isEnabled());
    EXPECT_FALSE(window->btnOtevrit->isEnabled());
    EXPECT_FALSE(window->Button3->isEnabled());
    window->SelectAllClick();
    window->InvertSelectionClick();
    window->BitBtn2->click(); // an empty list closes without a question
    EXPECT_FALSE(window->isVisible());
}

} // namespace
