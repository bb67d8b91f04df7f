/*
 * Exercises the main window's commands through the global forms that StartupWindows creates,
 * inside a TestEnv sandbox whose drives, host values and settings the tests change. Commands are
 * triggered through actions, button clicks, keys and mouse moves. Their effects are read from
 * recorders: ArgumentRecorder for started programs, ShellExecuteScript for shell opens,
 * MessageBoxScript for boxes and QSignalSpy for details requests. The tray icon's shell holds the
 * tip and delivers clicks. Most tests prepare the sandbox before start(), because the drive list
 * is read when the windows are built and after that only on a refresh.
 */
#include "core/DateTime.h"
#include "core/Settings.h"
#include "platform/WinTypes.h"
#include "platform/ui/NetworkDrives.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/Mouse.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TAbout.h"
#include "ui/main/TConfig.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/KeyNames.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TWaitDialog.h"
#include "ui/shared/TmpTrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

class MainFormCommandsTest : public ::testing::Test
{
protected:
    // The sandbox already holds C:, so the list starts with two rows: row 0 is C: and row 1 is E:
    // labelled DATA, an order the tests below rely on.
    void SetUp() override { env.addDrive('E', DriveFixed, "DATA"); }

    // Creating the startup windows sets the globals the tests use, such as MainForm, Config,
    // About, InfoBox and WaitDialog, so every test calls this before touching them.
    void start() { windows = std::make_unique<StartupWindows>(); }

    QTreeWidget* list() const { return MainForm->ListView; }

    void selectOnly(const QList<int>& rows)
    {
        // NoSelClick clears any earlier selection, so only the given rows end up selected; an
        // empty list leaves nothing selected.
        MainForm->NoSelClick();
        for (int row : rows) {
            list()->topLevelItem(row)->setSelected(true);
        }
    }

    // Separators become "-", so a whole menu can be compared as one list of captions.
    static QStringList texts(const QList<QAction*>& actions)
    {
        QStringList out;
        for (const QAction* action : actions) {
            out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return out;
    }

    // The mouse moves over the window as the window system reports it: the
    // control under the pointer gets the move, or passes it to its parents.
    static void mouseMove(QWidget* widget, QPoint pos = QPoint(2, 2))
    {
        // QTest moves the pointer in window coordinates, so the point is mapped from the control
        // into its top-level window.
        QWidget* window = widget->window();
        QTest::mouseMove(window->windowHandle(), widget->mapTo(window, pos));
    }

    // Panel 1 of the status bar is where the hint of the control under the pointer is shown.
    QString hint() const { return MainForm->StatusBar1->panelText(1); }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(MainFormCommandsTest, MenusHoldEveryItemWithItsCaptionAndShortcut)
{
    start();
    struct Case
    {
        const char* name;
        QString caption;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {"mmPodrobnosti", "Podrobnosti o jednotce", QKeySequence(Qt::Key_Return)},
        {"Konec1", "Konec", QKeySequence(Qt::ALT | Qt::Key_X)},
        {"mmKontrolovat", "Kontrolovat vybrané jednotky", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"mmDefragmentovat", "Defragmentovat vybrané jednotky", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mmProchazet", "Procházet vybrané jednotky", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mmVycistit", "Vyčistit vybrané jednotky", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"mmAnalyzovat", "Analyzovat vybranou jednotku", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"QuorvetM", "DiskWatcher", QKeySequence(Qt::Key_F7)},
        {"DiskCleanerM", "DiskCleaner", QKeySequence(Qt::Key_F8)},
        {"InternetCacheCleaner1", "InternetCacheCleaner", QKeySequence(Qt::Key_F9)},
        {"mmDazovoRuzi", "DazovoRuzi", QKeySequence(Qt::Key_F10)},
        {"Konfigurovat", "Možnosti...", QKeySequence(Qt::Key_F4)},
        {"Obsah", "Obsah...", QKeySequence()},
        {"Cojenovho1", "Co je nového?", QKeySequence()},
        {"mmAbout", "O aplikaci...", QKeySequence()},
        {"Pipojitsovoujednotku", "Připojit síťovou jednotku", QKeySequence()},
        {"mmSitovaOdpojit", "Odpojit síťovou jednotku", QKeySequence()},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each action is looked up by its object name, so renaming an action breaks this test even
        // when its caption is unchanged.
        const QAction* action = MainForm->findChild<QAction*>(t.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), t.caption);
        EXPECT_EQ(action->shortcut(), t.shortcut);
    }

    QStringList bar;
    for (const QAction* menu : MainForm->menuBar()->actions()) {
        bar << menu->text();
    }
    EXPECT_EQ(bar, (QStringList{"&Zobrazit", "&Disk", "&Nástroje", "Na&stavení", "Nápo&věda"}));
    // The Czech key names must be installed before reading the native text, or Return would not
    // read as "Enter".
    InstallCzechKeyNames();
    EXPECT_EQ(MainForm->mmPodrobnosti->shortcut().toString(QKeySequence::NativeText), "Enter");
    EXPECT_EQ(texts(MainForm->mmZobrazit->actions()),
              (QStringList{"Panel nástrojů", "Stavový řádek", "-", "Podrobnosti o jednotce", "Obnovit informace", "-",
                           "Konec"}));
    EXPECT_EQ(
        texts(MainForm->mmDisk->actions()),
        (QStringList{"Kontrolovat vybrané jednotky", "Defragmentovat vybrané jednotky", "Procházet vybrané jednotky",
                     "Vyčistit vybrané jednotky", "Analyzovat vybranou jednotku", "-", "Kontrolovat všechny jednotky",
                     "Defragmentovat všechny jednotky", "-", "Naplánovat kontrolu u vybraných jednotek",
                     "Naplánovat kontrolu u všech jednotek", "-", "Spustit kontrolní nástroj bez parametrů",
                     "Spustit defrag nástroj bez parametrů", "-", "Výběr", "Disketa A:", "Síťové jednotky"}));
    EXPECT_EQ(texts(MainForm->mmDisketa->actions()), (QStringList{"Kontrolovat", "Defragmentovat", "Procházet"}));
    EXPECT_EQ(texts(MainForm->mmNastroje->actions()),
              (QStringList{"DiskWatcher", "DiskCleaner", "InternetCacheCleaner", "DazovoRuzi"}));
    // Only the tail of the settings menu is fixed here; its first five items are not checked.
    EXPECT_EQ(texts(MainForm->mmNastaveni->actions()).mid(5), (QStringList{"-", "Možnosti..."}));
    EXPECT_EQ(texts(MainForm->mmNapoveda->actions()), (QStringList{"Obsah...", "Co je nového?", "-", "O aplikaci..."}));
    EXPECT_EQ(
        texts(MainForm->pmMainPanel->actions()),
        (QStringList{"Kontrolovat vybrané jednotky", "Defragmentovat vybrané jednotky", "Vyčistit vybrané jednotky...",
                     "Analyzovat vybranou jednotku", "Procházet vybrané jednotky", "-", "Výběr", "-",
                     "Připojit síťovou jednotku...", "Odpojit síťovou jednotku...", "-", "Možnosti..."}));
    EXPECT_EQ(texts(MainForm->pmQuorvelMenu->actions()),
              (QStringList{"DiskWatcher", "DiskCleaner", "RuzuzariDerar Ozevare", "DazovoRuzi", "-",
                           "Zobrazit Quorvelle", "Konec"}));
    EXPECT_EQ(MainForm->pmQuorvelMenu->defaultAction(), MainForm->pmZobrazitQuorvel);

    QStringList tools;
    for (QAction* action : MainForm->ToolBar1->actions()) {
        // Toolbar items are identified by the object name of the widget each action got, and
        // separators by "-".
        QWidget* widget = MainForm->ToolBar1->widgetForAction(action);
        tools << (action->isSeparator() ? QStringLiteral("-") : widget->objectName());
    }
    EXPECT_EQ(tools, (QStringList{"tbScanDisk", "tbDefrag", "-", "tbDiskWatcher", "tbDiskCleaner", "tbIECleaner",
                                  "tbDazovoRuzi", "-", "tbSettings"}));
    const std::pair<const char*, QString> speedButtons[] = {
        {"sbKontrolovat", "Kontrolovat"},   {"sbDefragmentovat", "Defragmentovat"},
        {"sbProchazet", "Procházet"},       {"sbPodrobnosti", "Podrobnosti"},
        {"sbVycistit", "Vyčistit"},         {"sbAnalyzovat", "Analyzovat"},
        {"sbObnovit", "Obnovit informace"},
    };
    for (const auto& [name, caption] : speedButtons) {
        const QToolButton* button = MainForm->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption);
    }
}

TEST_F(MainFormCommandsTest, EveryMenuOfTheBarOpensWithItsOwnAltKey)
{
    start();
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    // The main window must offer no maximize button.
    EXPECT_FALSE(MainForm->windowFlags() & Qt::WindowMaximizeButtonHint) << "no maximize button";
    const struct
    {
        Qt::Key key;
        QMenu* menu;
    } cases[] = {{Qt::Key_Z, MainForm->mmZobrazit},
                 {Qt::Key_D, MainForm->mmDisk},
                 {Qt::Key_N, MainForm->mmNastroje},
                 {Qt::Key_S, MainForm->mmNastaveni},
                 {Qt::Key_V, MainForm->mmNapoveda}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu->title().toStdString());
        QTest::keyClick(MainForm, c.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.menu->isVisible(); }, 2000));
        // Hiding the menu and reactivating the window makes sure the next Alt key reaches the main
        // window, not the open menu.
        c.menu->hide();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }
}

TEST_F(MainFormCommandsTest, ExploreStartsTheFileManagerOnEachSelectedDrive)
{
    // Each start of the file manager is logged as one line holding its argument in brackets.
    testsupport::ArgumentRecorder explorer(env, "explorer");
    start();
    const QString c = env.root() + "/drives/C";
    const QString e = env.root() + "/drives/E";

    selectOnly({0, 1});
    MainForm->mmProchazet->trigger();
    ASSERT_TRUE(explorer.waitForLines(2));
    // One file manager per drive; they may finish in either order.
    QStringList started = explorer.log().split('\n', Qt::SkipEmptyParts);
    started.sort();
    EXPECT_EQ(started, (QStringList{"[" + c + "]", "[" + e + "]"}));

    // The button and the popup item each start one more file manager on E:, so E: appears 3 times:
    // once from the first command and twice here.
    selectOnly({1});
    MainForm->sbProchazet->click();
    MainForm->pmProchazet->trigger();
    ASSERT_TRUE(explorer.waitForLines(4));
    EXPECT_EQ(explorer.log().count("[" + e + "]"), 3);

    // A path with blanks stays one argument.
    env.makeFolder("C:\\Program Files\\Quorvelle");
    // The path is mapped into the sandbox and its trailing backslash dropped: "C:\Program
    // Files\Quorvelle\" becomes ".../drives/C/Program Files/Quorvelle".
    MainForm->ExplorePath("C:\\Program Files\\Quorvelle\\");
    ASSERT_TRUE(explorer.waitForLines(5));
    EXPECT_TRUE(explorer.log().endsWith("[" + c + "/Program Files/Quorvelle]\n"));
}

TEST_F(MainFormCommandsTest, DetailsShowTheFirstSelectedDriveAndSelectTheFirstWhenNoneIs)
{
    start();
    QSignalSpy details(MainForm, &TMainForm::DriveDetailsRequested);
    selectOnly({});
    // With nothing selected, the command picks row 0 and selects it both in the tree and in
    // DiskList before asking for its details.
    MainForm->mmPodrobnosti->trigger();
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(list()->topLevelItem(0)->isSelected());
    EXPECT_TRUE(MainForm->DiskList->GetItem(0)->Selected);

    selectOnly({1});
    // With row 1 selected, the details button asks for row 1, not row 0.
    MainForm->sbPodrobnosti->click();
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.takeFirst().at(0).toInt(), 1);

    // Double-clicking a drive with the default action shows its details.
    MainForm->show();
    const QRect row = list()->visualItemRect(list()->topLevelItem(1));
    testsupport::doubleClick(list()->viewport(), row.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.size() == 1; }, 2000));
    EXPECT_EQ(details.takeFirst().at(0).toInt(), 1);

    // With no drive in the list, neither selects a row that is not there.
    env.removeDrive('C');
    env.removeDrive('E');
    // ToolbarButton975Click re-reads the drives, which empties the list after both drives are
    // removed.
    MainForm->ToolbarButton975Click();
    ASSERT_EQ(list()->topLevelItemCount(), 0);
    // On an empty list these two handlers must neither select a row nor emit a details request.
    MainForm->ToolbarButton974Click();
    MainForm->ListBox1DblClick();
    EXPECT_TRUE(details.isEmpty());
}

TEST_F(MainFormCommandsTest, NetworkDriveCommandsOpenTheSystemDialogsAndLeaveTheListAlone)
{
    start();
    QStringList dialogs;
    // The runner replaces the modal run of each network dialog and here rejects it, recording only
    // which dialog was opened.
    setNetworkDialogRunner([&](QDialog& dialog) {
        dialogs << dialog.objectName();
        return static_cast<int>(QDialog::Rejected);
    });
    // Each dialog is reached from two places, the menu and the popup, so four triggers give two
    // connect and two disconnect dialogs.
    MainForm->Pipojitsovoujednotku->trigger();
    MainForm->pmSitovaPripojit->trigger();
    MainForm->mmSitovaOdpojit->trigger();
    MainForm->pmSitovaOdpojit->trigger();
    // The default runner is restored before the next part, so the dialogs run in the normal way
    // again.
    setNetworkDialogRunner({});
    EXPECT_EQ(dialogs, (QStringList{"ConnectNetworkDriveDialog", "ConnectNetworkDriveDialog",
                                    "DisconnectNetworkDriveDialog", "DisconnectNetworkDriveDialog"}));

    // A drive connected through the dialog shows after the next refresh only.
    const QString share = env.root() + "/share";
    QDir().mkpath(share);
    // This runner fills in N: and the sandbox share, presses OK and returns the dialog's own
    // result.
    setNetworkDialogRunner([&](QDialog& dialog) {
        auto& connect = dynamic_cast<ConnectNetworkDriveDialog&>(dialog);
        connect.letterBox()->setCurrentIndex(connect.letterBox()->findText("N:"));
        connect.folderBox()->setEditText(share);
        connect.okButton()->click();
        return dialog.result();
    });
    MainForm->PipojitsovoujednotkuClick();
    setNetworkDialogRunner({});
    // The new drive is not in the list yet: the count stays 2 until the refresh raises it to 3,
    // and row 2 is the remote drive.
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    MainForm->ToolbarButton975Click();
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    EXPECT_EQ(MainForm->DiskList->GetItem(2)->GetDriveType(), DriveRemote);
}

TEST_F(MainFormCommandsTest, HelpAndWhatsNewOpenTheirFiles)
{
    // The shell-open script records each request instead of opening anything.
    testsupport::ShellExecuteScript desktop;
    testsupport::ArgumentRecorder notepad(env, "notepad.exe");
    start();

    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // Help goes through the shell with the program path plus the help file name, while the news
    // file is passed to the notepad program.
    MainForm->Obsah->trigger();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].target, MainForm->ProgramPath + "tamberly.chm");

    env.writeFile("C:\\Program\\whatsnew.txt", "novinky");
    MainForm->Cojenovho1->trigger();
    ASSERT_TRUE(notepad.waitForLines(1));
    EXPECT_EQ(notepad.log(), "[" + env.hostPath("C:\\Program\\whatsnew.txt") + "]\n");
}

// On a desktop without the opener (no xdg-open) and without the files, each
// command says what it could not open and what is missing.
TEST_F(MainFormCommandsTest, CommandsThatCannotOpenSaySo)
{
    testsupport::ShellExecuteScript desktop;
    // Every shell open is answered with failure.
    desktop.setAnswer(false);
    // Both programs are mapped to the opener and PATH is emptied, so the opener cannot be found.
    env.setHostValue("Programs", "explorer", "xdg-open");
    env.setHostValue("Programs", "notepad.exe", "xdg-open");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", env.root().toUtf8() + "/no-programs");
    start();
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    // Text that the messages end with when the opener is missing.
    const QString missing = "program „xdg-open“ nebyl nalezen (balík xdg-utils).";
    const struct
    {
        const char* file; // written before the command, when set
        std::function<void()> command;
        QString message;
    } cases[] = {
        {nullptr, [] { MainForm->Obsah->trigger(); },
         "Nápovědu nelze zobrazit: soubor „" + MainForm->ProgramPath + "tamberly.chm“ nebyl nalezen."},
        {"C:\\Program\\tamberly.chm", [] { MainForm->Obsah->trigger(); },
         "Nápovědu „tamberly.chm“ se nepodařilo otevřít."},
        {nullptr, [] { MainForm->Cojenovho1->trigger(); },
         "Soubor „" + MainForm->ProgramPath + "whatsnew.txt“ nebyl nalezen."},
        {"C:\\Program\\whatsnew.txt", [] { MainForm->Cojenovho1->trigger(); },
         "Soubor „whatsnew.txt“ se nepodařilo otevřít: " + missing},
        // Ctrl+E on two drives: one box, not one for each.
        {nullptr,
         [this] {
             selectOnly({0, 1});
             QTest::keyClick(MainForm, Qt::Key_E, Qt::ControlModifier);
         },
         "Jednotku C: se nepodařilo otevřít ve správci souborů: " + missing},
        {nullptr, [] { MainForm->ExplorePath("C:\\Program\\"); },
         "Složku „C:\\Program\\“ se nepodařilo otevřít ve správci souborů: " + missing},
    };
    // Each case writes its file first when it has one, then expects exactly one error box whose
    // text begins with the case's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (c.file) {
            env.writeFile(QString::fromUtf8(c.file), "x");
        }
        testsupport::MessageBoxScript boxes;
        boxes.expect(c.message);
        c.command();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().caption, "Chyba");
        EXPECT_TRUE(boxes.shown().first().text.startsWith(c.message)) << boxes.shown().first().text.toStdString();
    }
    // PATH is restored so that later tests find their programs again.
    qputenv("PATH", path);
}

TEST_F(MainFormCommandsTest, SettingsAndAboutOpenModallyBesideTheMainWindow)
{
    start();
    MainForm->move(100, 100);
    bool sawConfig = false;
    // The single-shot timer runs inside the modal dialog's own loop: Config appears 30 pixels
    // right and down of the main window, at 130,130 for a main window at 100,100, and is then
    // rejected.
    QTimer::singleShot(0, Config, [&] {
        sawConfig = Config->isVisible();
        EXPECT_EQ(Config->pos(), QPoint(130, 130));
        Config->reject();
    });
    MainForm->tbSettings->click();
    EXPECT_TRUE(sawConfig);

    QString aboutTitle;
    // About is created for each showing; it is read and closed from inside its modal loop.
    QTimer::singleShot(0, MainForm, [&] {
        ASSERT_FALSE(About.isNull());
        aboutTitle = About->windowTitle();
        About->BitBtn1->click();
    });
    MainForm->mmAbout->trigger();
    EXPECT_EQ(aboutTitle, "O aplikaci...");
    EXPECT_TRUE(About.isNull()); // released after the showing
}

TEST_F(MainFormCommandsTest, StatusBarShowsTheHintOfTheControlUnderTheMouse)
{
    start();
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    struct Case
    {
        QWidget* control;
        QString hint;
        QPoint pos = QPoint(2, 2);
    };
    const Case cases[] = {
        {MainForm->RadioButton1, "Ukázat volné místo v bajtech"},
        {MainForm->RadioButton4, "Ukázat volné místo v gigabajtech"},
        {MainForm->CheckBox1, "Ukázat volné místo v procentech"},
        {MainForm->sbPodrobnosti, "Podrobnosti o vybrané jednotce"},
        {MainForm->sbObnovit, "Obnovit informace"},
        {MainForm->tbScanDisk, "Kontrolovat všechny jednotky"},
        {MainForm->tbIECleaner, "RuzuzariDerar Ozevare"},
        {MainForm->tbSettings, "Možnosti"},
        {MainForm->Label1, ""},
        {MainForm->StatusBar1->panelLabel(0), ShortDateText(QDate::currentDate())},
        {MainForm->StatusBar1->panelLabel(2), ShortDateText(QDate::currentDate())},
        // The form itself, left of the list.
        {MainForm->centralWidget(), "", QPoint(2, MainForm->ListView->y() + 5)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.control->objectName().toStdString());
        // The panel is first set to "stale", so a move that sets no hint fails the comparison.
        MainForm->StatusBar1->setPanelText(1, "stale");
        mouseMove(t.control, t.pos);
        EXPECT_EQ(hint(), t.hint);
    }

    // Over a row the hint names the drive, its label and its kind; over the empty area below the
    // rows it shows "Disky".
    mouseMove(list()->viewport(), list()->visualItemRect(list()->topLevelItem(1)).center());
    EXPECT_EQ(hint(), "E: DATA (místní)");
    mouseMove(list()->viewport(), QPoint(5, list()->viewport()->height() - 3));
    EXPECT_EQ(hint(), "Disky");
}

TEST_F(MainFormCommandsTest, TrayTipFollowsTheUnitAndTheRefreshCommands)
{
    start();
    // Turning the icon on adds it to the tray, with a tip of one "letter: size kB" line per drive;
    // a no-break space may separate thousands.
    MainForm->UpdateTrayIcon(true);
    const QRegularExpression kilobytes(QStringLiteral("^C: [0-9\u00A0]+ kB\nE: [0-9\u00A0]+ kB$"));
    EXPECT_TRUE(kilobytes.match(MainForm->tiQuorvel->Shell().tip()).hasMatch())
        << MainForm->tiQuorvel->Shell().tip().toStdString();
    EXPECT_TRUE(MainForm->tiQuorvel->Shell().isAdded());

    // RadioButton3 switches the unit, and the tip follows it to MB at once.
    MainForm->RadioButton3->click();
    EXPECT_TRUE(MainForm->tiQuorvel->Shell().tip().contains(QRegularExpression(" MB\nE: .* MB$")));

    // A new drive shows in the tip after the refresh command.
    env.addDrive('F', DriveFixed);
    EXPECT_FALSE(MainForm->tiQuorvel->Shell().tip().contains("F:"));
    MainForm->mmObnovitInformace->trigger();
    EXPECT_TRUE(MainForm->tiQuorvel->Shell().tip().contains("\nF: "));

    // Many drives: the tip keeps its first 127 characters.
    for (char letter = 'G'; letter <= 'Z'; ++letter) {
        env.addDrive(QLatin1Char(letter), DriveFixed);
    }
    // RadioButton1 switches to bytes, which rebuilds the tip from the full list.
    MainForm->RadioButton1->click();
    const QString tip = MainForm->tiQuorvel->Shell().tip();
    EXPECT_EQ(tip.size(), 127);
    const QStringList lines = tip.split('\n');
    ASSERT_GT(lines.size(), 3);
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[C-Z]: [0-9\u00A0]+ B$")).match(line).hasMatch())
            << line.toStdString();
    }
    EXPECT_GT(MainForm->TrayFreeSpaceSummary().size(), 127);

    MainForm->UpdateTrayIcon(false);
    EXPECT_FALSE(MainForm->tiQuorvel->Shell().isAdded());
    EXPECT_FALSE(MainForm->TrayIconActive());
}

TEST_F(MainFormCommandsTest, DetailsTrayMenuListsTheDrivesAndFindsThemByNumber)
{
    env.addDrive('G', DriveCdRom);
    start();
    MainForm->UpdateTrayIcon(true);
    QSignalSpy details(MainForm, &TMainForm::DriveDetailsRequested);

    // The right click pops up the details menu, built anew.
    MainForm->tiQuorvel->Shell().deliver(WM_RBUTTONUP);
    QMenu* menu = MainForm->pmSysTrayDetailsMenu;
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    const QList<QAction*> items = menu->actions();
    const QStringList captions = texts(items);
    // Six items are expected: the title, a separator, C:, E:, a separator and the exit item; the
    // CD drive G: is left out.
    ASSERT_EQ(captions.size(), 6) << captions.join('|').toStdString();
    EXPECT_EQ(captions[0], "[Quorvelle] - jednotky, volné místo");
    EXPECT_EQ(menu->defaultAction(), items[0]);
    EXPECT_EQ(captions[1], "-");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^C: \\(SYSTEM\\)\t[0-9\u00A0]+ kB z [0-9\u00A0]+ kB$"))
                    .match(captions[2])
                    .hasMatch())
        << captions[2].toStdString();
    EXPECT_TRUE(captions[3].startsWith("E: (DATA)\t")); // the CD/DVD drive G: is never listed
    EXPECT_EQ(captions.mid(4), (QStringList{"-", "Ukončit Quorvelle"}));

    // A drive that sorts in before E: moves it; the item still opens E:.
    QAction* itemE = items[3];
    // IndexOfDrive(5) is the row of the drive the E: item refers to: 1 now, and 2 once D: sorts in
    // ahead of it.
    ASSERT_EQ(MainForm->DiskList->IndexOfDrive(5), 1);
    env.addDrive('D', DriveFixed);
    MainForm->ToolbarButton975Click();
    ASSERT_EQ(MainForm->DiskList->IndexOfDrive(5), 2);
    // The item keeps the drive, not the row, so after the refresh it still asks for E:, now at row
    // 2.
    itemE->trigger();
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.takeFirst().at(0).toInt(), 2);

    // A drive gone since the menu was built opens nothing.
    env.removeDrive('E');
    MainForm->ToolbarButton975Click();
    // Once E: is gone, the same item finds no row and emits nothing.
    itemE->trigger();
    EXPECT_TRUE(details.isEmpty());
}

TEST_F(MainFormCommandsTest, TrayToolCommandsAreUnavailableWhileTheProgramIsBusy)
{
    start();
    MainForm->UpdateTrayIcon(true);
    // While the info box is visible the program counts as busy, and the menu's aboutToShow
    // disables the tool commands but not the show-window item.
    InfoBox->show();
    emit MainForm->pmQuorvelMenu->aboutToShow();
    for (QAction* action :
         {MainForm->pmDiskWatcher, MainForm->pmDiskCleaner, MainForm->pmIECleaner, MainForm->pmDazovoRuzi}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
    EXPECT_TRUE(MainForm->pmZobrazitQuorvel->isEnabled());
    MainForm->FillTrayDetailsMenu();
    // Item 2 is the first drive entry of the details menu, and it is disabled while busy as well.
    EXPECT_FALSE(MainForm->pmSysTrayDetailsMenu->actions()[2]->isEnabled());

    // The command itself refuses too: the main window stays hidden.
    MainForm->hide();
    // The handler checks for busy on its own, so calling it directly also leaves the main window
    // hidden.
    MainForm->pmDiskCleanerClick();
    EXPECT_FALSE(MainForm->isVisible());

    InfoBox->hide();
    // Under the wait dialog the main window is disabled; the tray menus are not.
    MainForm->show();
    // The wait dialog disables the main window, but the tray menus and the exit item stay enabled.
    WaitDialog->show();
    ASSERT_FALSE(MainForm->isEnabled());
    EXPECT_TRUE(MainForm->pmQuorvelMenu->isEnabled());
    EXPECT_TRUE(MainForm->pmSysTrayDetailsMenu->isEnabled());
    EXPECT_TRUE(MainForm->pmKonec->isEnabled());
    WaitDialog->hide();

    // With nothing shown the next aboutToShow enables the tools again, and DiskCleaner then brings
    // up the main window.
    emit MainForm->pmQuorvelMenu->aboutToShow();
    EXPECT_TRUE(MainForm->pmDiskCleaner->isEnabled());
    MainForm->pmDiskCleaner->trigger();
    EXPECT_TRUE(MainForm->isVisible());
}

TEST_F(MainFormCommandsTest, TrayShowsTheWindowAndItsExitOnlyClosesLikeTheTitleBar)
{
    start();
    MainForm->UpdateTrayIcon(true);
    MainForm->hide();
    // A left-button release on the icon shows the hidden main window.
    MainForm->tiQuorvel->Shell().deliver(WM_LBUTTONUP);
    EXPECT_TRUE(MainForm->isVisible());

    QSignalSpy closed(MainForm, &TMainForm::MainFormClosed);
    settings().setFlag(Setting::CloseMinimizes, true);
    // With CloseMinimizes on, the exit item behaves like the title bar's close: no close signal
    // and ExitForReal stays false; with it off, one close signal follows.
    MainForm->pmKonec->trigger();
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_FALSE(MainForm->ExitForReal);
    settings().setFlag(Setting::CloseMinimizes, false);
    MainForm->pmKonec->trigger();
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(MainFormCommandsTest, TrayOptionsChooseTheDrivesOfTheTipAndTheDetailsMenu)
{
    env.removeDrive('E');
    env.addDrive('D', DriveCdRom);
    env.addDrive('F', DriveRemote, "NAS");
    env.addDrive('G', DriveRemovable, "USB");
    start();
    // RadioButton4 sets gigabytes, and TrayQuickInfo puts the drive summary into the tip.
    MainForm->RadioButton4->click();
    settings().setFlag(Setting::TrayQuickInfo, true);
    struct Case
    {
        bool fixed, removable, remote;
        QString tip; // a pattern of the whole tip
        QStringList drives;
    };
    // The drives are C: fixed, D: CD, F: remote and G: removable; each case picks kinds by the
    // three flags, and with none picked the tip falls back to the title text and the menu lists no
    // drive.
    const Case cases[] = {
        {true, false, false, "^C: [0-9\u00A0]+ GB$", {"C:"}},
        {false, true, true, "^F: [0-9\u00A0]+ GB\nG: [0-9\u00A0]+ GB$", {"F:", "G:"}},
        {false, false, false, "^Quorvelle - volné místo na discích$", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.tip.toStdString());
        settings().setFlag(Setting::TrayQuickInfoFixed, t.fixed);
        settings().setFlag(Setting::TrayQuickInfoRemovable, t.removable);
        settings().setFlag(Setting::TrayQuickInfoRemote, t.remote);
        MainForm->UpdateTrayIcon(true);
        const QString tip = MainForm->tiQuorvel->Shell().tip();
        EXPECT_TRUE(QRegularExpression(t.tip).match(tip).hasMatch()) << tip.toStdString();

        MainForm->FillTrayDetailsMenu();
        const QStringList captions = texts(MainForm->pmSysTrayDetailsMenu->actions());
        QStringList drives;
        // Drive entries sit between the two leading items (title, separator) and the two trailing
        // ones (separator, exit); their first two characters are the letter.
        for (const QString& caption : captions.mid(2, captions.size() - 4)) {
            drives << caption.left(2);
        }
        EXPECT_EQ(drives, t.drives);
        EXPECT_EQ(captions.first(), "[Quorvelle] - jednotky, volné místo");
        EXPECT_EQ(captions.mid(captions.size() - 2), (QStringList{"-", "Ukončit Quorvelle"}));
    }

    // Without the free-space summary the tip is the product title.
    settings().setFlag(Setting::TrayQuickInfoFixed, true);
    settings().setFlag(Setting::TrayQuickInfo, false);
    MainForm->UpdateTrayIcon(true);
    EXPECT_EQ(MainForm->tiQuorvel->Shell().tip(), "Quorvelle - volné místo na discích");
}

TEST_F(MainFormCommandsTest, DoubleClickRunsTheChosenActionOnTheDrive)
{
    testsupport::ArgumentRecorder explorer(env, "explorer");
    start();
    QSignalSpy details(MainForm, &TMainForm::DriveDetailsRequested);
    // With Explore as the double-click action, a double click on row 1 opens E: in the file
    // manager and asks for no details.
    settings().setText(Setting::DoubleClickAction, DoubleClickAction::Explore);
    MainForm->show();
    const QRect row = list()->visualItemRect(list()->topLevelItem(1));
    testsupport::doubleClick(list()->viewport(), row.center());
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log(), "[" + env.root() + "/drives/E]\n");
    EXPECT_TRUE(details.isEmpty());
}

TEST_F(MainFormCommandsTest, RightClickOpensTheMenuTheSettingsChose)
{
    start();
    MainForm->UpdateTrayIcon(true);
    // Unchecking the option and pressing OK stores the choice and gives the icon the main tray
    // menu, so a right click shows that menu instead of the details menu.
    Config->cbSysTray_RightClickDetails->setChecked(false);
    Config->BitBtn1->click(); // OK stores the choice and hands the menu to the icon
    MainForm->tiQuorvel->Shell().deliver(WM_RBUTTONUP);
    EXPECT_TRUE(MainForm->pmQuorvelMenu->isVisible());
    EXPECT_FALSE(MainForm->pmSysTrayDetailsMenu->isVisible());
    MainForm->pmQuorvelMenu->hide();
}

} // namespace
