// The main window's commands: the main menu, the tool bar, the speed buttons,
// the list's popup menu, the double-click action, the tool launchers, the
// status-bar hints, and the two tray icons with their menus.

#include "ui/main/TMainForm.h"

#include "core/DateTime.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/ProgramLaunch.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NetworkDrives.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TICacheClean.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/info/TDetails.h"
#include "ui/main/AppIcon.h"
#include "ui/main/ConsoleCheck.h"
#include "ui/main/TAbout.h"
#include "ui/main/TConfig.h"
#include "ui/main/TDosBox.h"
#include "ui/main/TrayTexts.h"
#include "ui/main/VersionCheck.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/OpenFailure.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TWaitDialog.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The status-bar hints of the controls that have one, by name.
const QHash<QString, QString>& ControlHintTable()
{
    // The table is built once, on the first call, and shared by the tool-button tooltips, the
    // status-bar hints and ControlHints. Keys are object names, so a control whose object name
    // differs from its key gets no hint.
    static const QHash<QString, QString> hints = {
        {QStringLiteral("RadioButton1"), QStringLiteral("Ukázat volné místo v bajtech")},
        {QStringLiteral("RadioButton2"), QStringLiteral("Ukázat volné místo v kilobajtech")},
        {QStringLiteral("RadioButton3"), QStringLiteral("Ukázat volné místo v megabajtech")},
        {QStringLiteral("RadioButton4"), QStringLiteral("Ukázat volné místo v gigabajtech")},
        {QStringLiteral("CheckBox1"), QStringLiteral("Ukázat volné místo v procentech")},
        {QStringLiteral("sbKontrolovat"), QStringLiteral("Kontrolovat vybrané jednotky")},
        {QStringLiteral("sbDefragmentovat"), QStringLiteral("Defragmentovat vybrané jednotky")},
        {QStringLiteral("sbProchazet"), QStringLiteral("Procházet vybrané jednotky")},
        {QStringLiteral("sbPodrobnosti"), QStringLiteral("Podrobnosti o vybrané jednotce")},
        {QStringLiteral("sbVycistit"), QStringLiteral("Vyčistit vybrané jednotky")},
        {QStringLiteral("sbAnalyzovat"), QStringLiteral("Analyzovat vybranou jednotku")},
        {QStringLiteral("sbObnovit"), QStringLiteral("Obnovit informace")},
        {QStringLiteral("tbScanDisk"), QStringLiteral("Kontrolovat všechny jednotky")},
        {QStringLiteral("tbDefrag"), QStringLiteral("Defragmentovat všechny jednotky")},
        {QStringLiteral("tbDiskWatcher"), QStringLiteral("DiskWatcher")},
        {QStringLiteral("tbDiskCleaner"), QStringLiteral("DiskCleaner")},
        {QStringLiteral("tbSettings"), QStringLiteral("Možnosti")},
        {QStringLiteral("tbIECleaner"), QStringLiteral("RuzuzariDerar Ozevare")},
        {QStringLiteral("tbDazovoRuzi"), QStringLiteral("DazovoRuzi")},
    };
    return hints;
}

QString ControlHint(const QString& name)
{
    // A name missing from the table gives an empty string. In MouseOverHint that empties the
    // status-bar panel, and in the tool bar it leaves a button with no tooltip.
    return ControlHintTable().value(name);
}

} // namespace

// Builds the commands into menus, a tool bar and widgets made elsewhere (mmZobrazit, mmDisk,
// mmVyber, mmNastaveni, pmMainPanel, pmVyber, ToolBar1, the sb buttons, ListView), so those must
// already exist. It also wires every handler and the hint filter.
void TMainForm::buildCommands()
{
    // The main menu. Items go in around those of the drive-list code, in the
    // menu order the program has always had.
    mmPodrobnosti = newAction(this, "mmPodrobnosti", QStringLiteral("Podrobnosti o jednotce"), Qt::Key_Return);
    // Qt appends the action at the end if mmObnovitInformace is not in mmZobrazit, so that item
    // must be added first for details to land above it.
    mmZobrazit->insertAction(mmObnovitInformace, mmPodrobnosti);

    // Each group below is inserted before the selection submenu's item, so the groups stack above
    // it in code order, each followed by a separator.
    QAction* const vyber = mmVyber->menuAction();
    mmKontrolovat =
        newAction(this, "mmKontrolovat", QStringLiteral("Kontrolovat vybrané jednotky"), Qt::CTRL | Qt::Key_K);
    mmDefragmentovat =
        newAction(this, "mmDefragmentovat", QStringLiteral("Defragmentovat vybrané jednotky"), Qt::CTRL | Qt::Key_D);
    mmProchazet = newAction(this, "mmProchazet", QStringLiteral("Procházet vybrané jednotky"), Qt::CTRL | Qt::Key_E);
    mmVycistit = newAction(this, "mmVycistit", QStringLiteral("Vyčistit vybrané jednotky"), Qt::CTRL | Qt::Key_T);
    mmAnalyzovat =
        newAction(this, "mmAnalyzovat", QStringLiteral("Analyzovat vybranou jednotku"), Qt::CTRL | Qt::Key_I);
    mmKontrolovatVsechnyMistniJednotky =
        newAction(this, "mmKontrolovatVsechnyMistniJednotky", QStringLiteral("Kontrolovat všechny jednotky"));
    mmDefragmentovatVsechnyMistniJednotky =
        newAction(this, "mmDefragmentovatVsechnyMistniJednotky", QStringLiteral("Defragmentovat všechny jednotky"));
    mmPlanChkdskSelected =
        newAction(this, "mmPlanChkdskSelected", QStringLiteral("Naplánovat kontrolu u vybraných jednotek"));
    planChkDskAll = newAction(this, "planChkDskAll", QStringLiteral("Naplánovat kontrolu u všech jednotek"));
    mmSpustitScanBezParametru =
        newAction(this, "mmSpustitScanBezParametru", QStringLiteral("Spustit kontrolní nástroj bez parametrů"));
    mmSpustitDefragBezParametru =
        newAction(this, "mmSpustitDefragBezParametru", QStringLiteral("Spustit defrag nástroj bez parametrů"));
    mmDisk->insertActions(vyber, {mmKontrolovat, mmDefragmentovat, mmProchazet, mmVycistit, mmAnalyzovat});
    mmDisk->insertSeparator(vyber);
    mmDisk->insertActions(vyber, {mmKontrolovatVsechnyMistniJednotky, mmDefragmentovatVsechnyMistniJednotky});
    mmDisk->insertSeparator(vyber);
    mmDisk->insertActions(vyber, {mmPlanChkdskSelected, planChkDskAll});
    mmDisk->insertSeparator(vyber);
    mmDisk->insertActions(vyber, {mmSpustitScanBezParametru, mmSpustitDefragBezParametru});
    mmDisk->insertSeparator(vyber);
    // addMenu appends, so the floppy and network submenus come after the selection submenu at the
    // bottom of mmDisk.
    mmDisketa = mmDisk->addMenu(QStringLiteral("Disketa A:"));
    mmDisketa->setObjectName(QStringLiteral("mmDisketa"));
    mmKontrolovatFloppy = newAction(this, "mmKontrolovatFloppy", QStringLiteral("Kontrolovat"));
    mmDefragmentovatFloppy = newAction(this, "mmDefragmentovatFloppy", QStringLiteral("Defragmentovat"));
    mmProchazetFloppy = newAction(this, "mmProchazetFloppy", QStringLiteral("Procházet"));
    mmDisketa->addActions({mmKontrolovatFloppy, mmDefragmentovatFloppy, mmProchazetFloppy});
    mmSitoveJednotky = mmDisk->addMenu(QStringLiteral("Síťové jednotky"));
    mmSitoveJednotky->setObjectName(QStringLiteral("mmSitoveJednotky"));
    Pipojitsovoujednotku = newAction(this, "Pipojitsovoujednotku", QStringLiteral("Připojit síťovou jednotku"));
    mmSitovaOdpojit = newAction(this, "mmSitovaOdpojit", QStringLiteral("Odpojit síťovou jednotku"));
    mmSitoveJednotky->addActions({Pipojitsovoujednotku, mmSitovaOdpojit});

    mmNastroje = new QMenu(QStringLiteral("&Nástroje"), this);
    mmNastroje->setObjectName(QStringLiteral("mmNastroje"));
    // Placed before the settings menu, so the tools menu sits to its left in the menu bar.
    menuBar()->insertMenu(mmNastaveni->menuAction(), mmNastroje);
    QuorvetM = newAction(this, "QuorvetM", QStringLiteral("DiskWatcher"), Qt::Key_F7);
    DiskCleanerM = newAction(this, "DiskCleanerM", QStringLiteral("DiskCleaner"), Qt::Key_F8);
    InternetCacheCleaner1 =
        newAction(this, "InternetCacheCleaner1", QStringLiteral("InternetCacheCleaner"), Qt::Key_F9);
    mmDazovoRuzi = newAction(this, "mmDazovoRuzi", QStringLiteral("DazovoRuzi"), Qt::Key_F10);
    mmNastroje->addActions({QuorvetM, DiskCleanerM, InternetCacheCleaner1, mmDazovoRuzi});

    mmNastaveni->addSeparator();
    Konfigurovat = newAction(this, "Konfigurovat", QStringLiteral("Možnosti..."), Qt::Key_F4);
    mmNastaveni->addAction(Konfigurovat);

    // The help menu is appended last, after the settings menu.
    mmNapoveda = menuBar()->addMenu(QStringLiteral("Nápo&věda"));
    // All five menus fit the window (it grows to them): the menu bar keeps
    // the original's tight padding.
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; padding: 0px; } QMenuBar::item { padding: 2px 3px; }"));
    mmNapoveda->setObjectName(QStringLiteral("mmNapoveda"));
    Obsah = newAction(this, "Obsah", QStringLiteral("Obsah..."));
    Cojenovho1 = newAction(this, "Cojenovho1", QStringLiteral("Co je nového?"));
    mmAbout = newAction(this, "mmAbout", QStringLiteral("O aplikaci..."));
    mmNapoveda->addActions({Obsah, Cojenovho1});
    mmNapoveda->addSeparator();
    mmNapoveda->addAction(mmAbout);

    // These are exactly the actions given a key above. Adding each to the window keeps its key
    // working anywhere in the main window. WindowShortcut stops it firing while a separate tool
    // window, such as DiskWatcher, is active.
    for (QAction* action : {mmPodrobnosti, mmKontrolovat, mmDefragmentovat, mmProchazet, mmVycistit, mmAnalyzovat,
                            QuorvetM, DiskCleanerM, InternetCacheCleaner1, mmDazovoRuzi, Konfigurovat}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // The tool bar.
    const auto toolButton = [this](QToolButton*& button, const char* name, QStyle::StandardPixmap icon) {
        button = new QToolButton(ToolBar1);
        // The object name must be set before the tooltip lookup two lines down, which keys on it.
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        // The tooltip text is the same text the status bar shows for this button.
        button->setToolTip(ControlHint(button->objectName()));
        ToolBar1->addWidget(button);
    };
    toolButton(tbScanDisk, "tbScanDisk", QStyle::SP_DriveHDIcon);
    toolButton(tbDefrag, "tbDefrag", QStyle::SP_FileDialogListView);
    ToolBar1->addSeparator();
    toolButton(tbDiskWatcher, "tbDiskWatcher", QStyle::SP_MessageBoxWarning);
    toolButton(tbDiskCleaner, "tbDiskCleaner", QStyle::SP_TrashIcon);
    toolButton(tbIECleaner, "tbIECleaner", QStyle::SP_DriveNetIcon);
    toolButton(tbDazovoRuzi, "tbDazovoRuzi", QStyle::SP_FileDialogDetailedView);
    ToolBar1->addSeparator();
    toolButton(tbSettings, "tbSettings", QStyle::SP_FileDialogInfoView);

    // The list's popup menu.
    QAction* const pmVyberItem = pmVyber->menuAction();
    pmScan = newAction(this, "pmScan", QStringLiteral("Kontrolovat vybrané jednotky"));
    pmDefrag = newAction(this, "pmDefrag", QStringLiteral("Defragmentovat vybrané jednotky"));
    pmVycistit = newAction(this, "pmVycistit", QStringLiteral("Vyčistit vybrané jednotky..."));
    pmAnalyzovat = newAction(this, "pmAnalyzovat", QStringLiteral("Analyzovat vybranou jednotku"));
    pmProchazet = newAction(this, "pmProchazet", QStringLiteral("Procházet vybrané jednotky"));
    pmMainPanel->insertActions(pmVyberItem, {pmScan, pmDefrag, pmVycistit, pmAnalyzovat, pmProchazet});
    pmMainPanel->insertSeparator(pmVyberItem);
    // addSeparator appends, so this separator follows the selection submenu, not the drive
    // commands.
    pmMainPanel->addSeparator();
    pmSitovaPripojit = newAction(this, "pmSitovaPripojit", QStringLiteral("Připojit síťovou jednotku..."));
    pmSitovaOdpojit = newAction(this, "pmSitovaOdpojit", QStringLiteral("Odpojit síťovou jednotku..."));
    pmMainPanel->addActions({pmSitovaPripojit, pmSitovaOdpojit});
    pmMainPanel->addSeparator();
    pmMoznosti = newAction(this, "pmMoznosti", QStringLiteral("Možnosti..."));
    pmMainPanel->addAction(pmMoznosti);

    // The tray icons and their menus.
    // The tray menus have no parent window: they must not grey out while the
    // main window is disabled under the wait dialog or the progress box.
    m_quorvelMenu = std::make_unique<QMenu>();
    // The unique_ptr owns the parentless menu; pmQuorvelMenu is only a non-owning alias of it.
    pmQuorvelMenu = m_quorvelMenu.get();
    pmQuorvelMenu->setObjectName(QStringLiteral("pmQuorvelMenu"));
    pmDiskWatcher = newAction(this, "pmDiskWatcher", QStringLiteral("DiskWatcher"));
    pmDiskCleaner = newAction(this, "pmDiskCleaner", QStringLiteral("DiskCleaner"));
    pmIECleaner = newAction(this, "pmIECleaner", QStringLiteral("RuzuzariDerar Ozevare"));
    pmDazovoRuzi = newAction(this, "pmDazovoRuzi", QStringLiteral("DazovoRuzi"));
    pmZobrazitQuorvel = newAction(this, "pmZobrazitQuorvel", QStringLiteral("Zobrazit Quorvelle"));
    pmKonec = newAction(this, "pmKonec", QStringLiteral("Konec"));
    pmQuorvelMenu->addActions({pmDiskWatcher, pmDiskCleaner, pmIECleaner, pmDazovoRuzi});
    pmQuorvelMenu->addSeparator();
    pmQuorvelMenu->addActions({pmZobrazitQuorvel, pmKonec});
    QFont bold = pmZobrazitQuorvel->font();
    bold.setBold(true);
    pmZobrazitQuorvel->setFont(bold);
    // The default action is the bold one, the same one that a click on the tray icon performs.
    pmQuorvelMenu->setDefaultAction(pmZobrazitQuorvel);
    // Enabled state is recomputed on every opening because the busy state changes while the
    // program runs. Show and quit stay enabled. RunTrayTool checks again when an item is
    // triggered.
    connect(pmQuorvelMenu, &QMenu::aboutToShow, this, [this] {
        const bool available = !ProgramBusy();
        for (QAction* action : {pmDiskWatcher, pmDiskCleaner, pmIECleaner, pmDazovoRuzi}) {
            action->setEnabled(available);
        }
    });

    // The menu starts empty. pmSysTrayDetailsMenuPopup rebuilds its whole contents each time it is
    // about to show.
    m_detailsMenu = std::make_unique<QMenu>();
    pmSysTrayDetailsMenu = m_detailsMenu.get();
    pmSysTrayDetailsMenu->setObjectName(QStringLiteral("pmSysTrayDetailsMenu"));
    connect(pmSysTrayDetailsMenu, &QMenu::aboutToShow, this, &TMainForm::pmSysTrayDetailsMenuPopup);

    tiQuorvel = new TmpTrayIcon(this);
    tiQuorvel->setObjectName(QStringLiteral("tiQuorvel"));
    tiQuorvel->SetIcon(QuorvelleIcon());
    tiQuorvel->SetHint(TrayProductTitle);
    // Button, modifiers and coordinates are ignored, so any click restores and activates the main
    // window.
    tiQuorvel->OnClick = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { tiQuorvelClick(); };
    // "SystrayQuickInfo RightClickDetails" is on unless the settings say otherwise.
    tiQuorvel->SetPopupMenu(pmSysTrayDetailsMenu);
    // The second icon gets only its icon here; no hint, click handler or menu is set for it in
    // this function.
    tiDiskWatcher = new TmpTrayIcon(this);
    tiDiskWatcher->setObjectName(QStringLiteral("tiDiskWatcher"));
    tiDiskWatcher->SetIcon(QuorvelleIcon());

    // Handlers.
    connect(mmPodrobnosti, &QAction::triggered, this, &TMainForm::ToolbarButton974Click);
    connect(sbPodrobnosti, &QToolButton::clicked, this, &TMainForm::ToolbarButton974Click);
    for (QAction* action : {mmProchazet, pmProchazet}) {
        connect(action, &QAction::triggered, this, &TMainForm::ToolbarButton973Click);
    }
    connect(sbProchazet, &QToolButton::clicked, this, &TMainForm::ToolbarButton973Click);
    for (QAction* action : {mmAnalyzovat, pmAnalyzovat}) {
        connect(action, &QAction::triggered, this, &TMainForm::rxsbAnalyzovatClick);
    }
    connect(sbAnalyzovat, &QToolButton::clicked, this, &TMainForm::rxsbAnalyzovatClick);
    for (QAction* action : {mmVycistit, pmVycistit}) {
        connect(action, &QAction::triggered, this, &TMainForm::rxsbVycistitClick);
    }
    connect(sbVycistit, &QToolButton::clicked, this, &TMainForm::rxsbVycistitClick);
    for (QAction* action : {Pipojitsovoujednotku, pmSitovaPripojit}) {
        connect(action, &QAction::triggered, this, &TMainForm::PipojitsovoujednotkuClick);
    }
    for (QAction* action : {mmSitovaOdpojit, pmSitovaOdpojit}) {
        connect(action, &QAction::triggered, this, &TMainForm::pmSitovaOdpojitClick);
    }
    connect(QuorvetM, &QAction::triggered, this, &TMainForm::QuorvetMClick);
    connect(tbDiskWatcher, &QToolButton::clicked, this, &TMainForm::QuorvetMClick);
    connect(DiskCleanerM, &QAction::triggered, this, &TMainForm::DiskCleanerMClick);
    connect(tbDiskCleaner, &QToolButton::clicked, this, &TMainForm::DiskCleanerMClick);
    connect(InternetCacheCleaner1, &QAction::triggered, this, &TMainForm::InternetCacheCleaner1Click);
    connect(tbIECleaner, &QToolButton::clicked, this, &TMainForm::InternetCacheCleaner1Click);
    connect(mmDazovoRuzi, &QAction::triggered, this, &TMainForm::tbDazovoRuziClick);
    connect(tbDazovoRuzi, &QToolButton::clicked, this, &TMainForm::tbDazovoRuziClick);
    for (QAction* action : {Konfigurovat, pmMoznosti}) {
        connect(action, &QAction::triggered, this, &TMainForm::KonfigurovatClick);
    }
    connect(tbSettings, &QToolButton::clicked, this, &TMainForm::KonfigurovatClick);
    connect(Obsah, &QAction::triggered, this, &TMainForm::ObsahClick);
    connect(Cojenovho1, &QAction::triggered, this, &TMainForm::Cojenovho1Click);
    connect(mmAbout, &QAction::triggered, this, &TMainForm::OaplikaciClick);
    connect(pmDiskWatcher, &QAction::triggered, this, &TMainForm::pmDiskWatcherClick);
    connect(pmDiskCleaner, &QAction::triggered, this, &TMainForm::pmDiskCleanerClick);
    connect(pmIECleaner, &QAction::triggered, this, &TMainForm::pmIECleanerClick);
    connect(pmDazovoRuzi, &QAction::triggered, this, &TMainForm::pmDazovoRuziClick);
    connect(pmZobrazitQuorvel, &QAction::triggered, this, &TMainForm::pmZobrazitQuorvelClick);
    connect(pmKonec, &QAction::triggered, this, &TMainForm::pmKonecClick);

    // Status-bar hints, and the double click on the list.
    QWidget* const hinted[] = {this,
                               centralWidget(),
                               ToolBar1,
                               Label1,
                               ListView->viewport(),
                               RadioButton1,
                               RadioButton2,
                               RadioButton3,
                               RadioButton4,
                               CheckBox1,
                               sbKontrolovat,
                               sbDefragmentovat,
                               sbProchazet,
                               sbPodrobnosti,
                               sbVycistit,
                               sbAnalyzovat,
                               sbObnovit,
                               gbDividerSelector,
                               StatusBar1,
                               tbScanDisk,
                               tbDefrag,
                               tbDiskWatcher,
                               tbDiskCleaner,
                               tbIECleaner,
                               tbDazovoRuzi,
                               tbSettings,
                               sbKontrolovat_Drobdown};
    // The set also lets eventFilter tell a hinted control from a plain child widget such as a
    // label inside a group box.
    for (QWidget* widget : hinted) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        m_hintedControls.insert(widget);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // A move that a control ignores goes on to its parents: the hint is
        // always that of the control under the mouse.
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // childAt gives the deepest widget at the point. The loop climbs parents until it reaches
        // one in the hinted set. For example, a child of gbDividerSelector that is not itself
        // hinted resolves to gbDividerSelector.
        QWidget* control = childAt(mapFromGlobal(global));
        while (control && !m_hintedControls.contains(control)) {
            control = control->parentWidget();
        }
        // With no hinted ancestor the form itself is used, and MouseOverHint then clears the
        // panel.
        if (!control) {
            control = this;
        }
        // MouseOverHint needs coordinates local to the chosen control, because ListView->itemAt
        // reads them in viewport space.
        MouseOverHint(control, control->mapFromGlobal(global));
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == ListView->viewport() &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press of the double click has already updated the selection.
        QMetaObject::invokeMethod(this, &TMainForm::ListBox1DblClick, Qt::QueuedConnection);
    }
    // The base result is returned, so the filter never eats an event; controls still receive their
    // moves and clicks.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Commands on the selected drives

void TMainForm::ToolbarButton973Click()
{
    // Row i is taken to be DiskList item i, so rows past DiskList->Count() are skipped. Each
    // selected drive is opened as its letter plus a colon, for example "D:".
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        if (ListView->topLevelItem(i)->isSelected() && DiskList && i < DiskList->Count()) {
            // One box is enough: the next drive would fail the same way.
            if (!ExploreOrSay(this, QString(DiskList->GetItem(i)->GetLetter()) + QLatin1Char(':'))) {
                return;
            }
        }
    }
}

// The failure box is owned by whichever window is active, so it appears over a tool window that
// asked. With no active window the form owns it.
void TMainForm::ExplorePath(const QString& Path)
{
    // The file manager gets the path as one argument, whatever it holds.
    ExploreOrSay(QApplication::activeWindow() ? QApplication::activeWindow() : this, Path);
}

// m_hintDrive is set by MouseOverHint only while the mouse is over a drive row, so a label change
// to any other drive leaves the panel alone.
void TMainForm::DriveLabelChanged(int DiskIndex)
{
    // The hint of that drive, shown until the mouse moves again, names the new label.
    if (DiskIndex != m_hintDrive || !DiskList || DiskIndex < 0 || DiskIndex >= DiskList->Count()) {
        return;
    }
    // The row's centre lies inside the row, so itemAt inside MouseOverHint maps it back to the
    // same index and rebuilds the hint with the new label.
    const QTreeWidgetItem* row = ListView->topLevelItem(DiskIndex);
    if (row) {
        MouseOverHint(ListView->viewport(), ListView->visualItemRect(row).center());
    }
}

// Shows details for the first selected row in list order. For example, with rows 2 and 3 selected
// the index is 2. When nothing is selected, row 0 becomes selected first, which the user sees.
void TMainForm::ToolbarButton974Click()
{
    if (ListView->topLevelItemCount() == 0) {
        // No drive to show.
        return;
    }
    if (ListView->selectedItems().isEmpty()) {
        ListView->topLevelItem(0)->setSelected(true);
    }
    int index = 0;
    // This loop ends because the code above guarantees at least one selected top-level row.
    while (!ListView->topLevelItem(index)->isSelected()) {
        ++index;
    }
    // Only the index is emitted; the details window is opened by whatever receives the signal.
    emit DriveDetailsRequested(index);
}

// Only the first selected drive is analysed, and it is passed by its root, not by its letter.
void TMainForm::rxsbAnalyzovatClick()
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        if (ListView->topLevelItem(i)->isSelected() && DiskList && i < DiskList->Count()) {
            LaunchDazovoRuzi(DiskList->GetItem(i)->GetRoot());
            return;
        }
    }
}

// An empty or missing disk list does nothing. The setting's text is compared with each
// DoubleClickAction value, and a value that matches none of them does nothing either.
void TMainForm::ListBox1DblClick()
{
    if (!DiskList || DiskList->Count() == 0) {
        return;
    }
    const QString action = settings().text(Setting::DoubleClickAction);
    if (action == DoubleClickAction::Scan) {
        PanelClickScan();
    } else if (action == DoubleClickAction::Defrag) {
        PanelClickDefrag();
    } else if (action == DoubleClickAction::Explore) {
        ToolbarButton973Click();
    } else if (action == DoubleClickAction::DetailInfo) {
        ToolbarButton974Click();
    } else if (action == DoubleClickAction::Clean) {
        rxsbVycistitClick();
    } else if (action == DoubleClickAction::Analyze) {
        rxsbAnalyzovatClick();
    }
}

// ---------------------------------------------------------------------------
// Tool launchers

void TMainForm::QuorvetMClick()
{
    // The window is created on first use and then reused, so its state survives between openings.
    if (!DiskWatcher) {
        DiskWatcher = new TDiskWatcher(this);
    }
    // With no row selected the watcher opens on drive 0.
    int index = 0;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        if (ListView->topLevelItem(i)->isSelected()) {
            index = i;
            break;
        }
    }
    DiskWatcher->SelectDisk(index);
    DiskWatcher->show();
    DiskWatcher->raise();
    DiskWatcher->activateWindow();
}

void TMainForm::DiskCleanerMClick()
{
    // Same create-once-then-reuse pattern as the watcher window.
    if (!DiskClean) {
        DiskClean = new TDiskClean(this);
    }
    DiskClean->show();
    DiskClean->raise();
    DiskClean->activateWindow();
}

void TMainForm::InternetCacheCleaner1Click()
{
    LaunchIECleaner(this);
}

// The confirmation appears only while no cache-cleaner window exists; an open one is just brought
// forward. Any answer other than Yes cancels.
void TMainForm::LaunchIECleaner(QWidget* OwnerWindow)
{
    if (!ICacheClean) {
        if (platform::messageBox(OwnerWindow,
                                 QStringLiteral("V závislosti na obsahu cache může být spuštění RuzuzariDerar "
                                                "Ozevareu časově náročné.\n\nSpustit nástroj RuzuzariDerar Ozevare?"),
                                 QStringLiteral("Potvrzení"),
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
            return;
        }
        new TICacheClean(this); // deletes itself when closed
    }
    ICacheClean->show();
    ICacheClean->raise();
    ICacheClean->activateWindow();
}

void TMainForm::tbDazovoRuziClick()
{
    // Unlike the analyse command, this passes the configured default path, not the selected
    // drive's root.
    LaunchDazovoRuzi(settings().text(Setting::DazovoRuziDefaultPath));
}

void TMainForm::KonfigurovatClick()
{
    // The settings dialog is made elsewhere. Without it the command does nothing. It is positioned
    // relative to the form and then run modally.
    if (!Config) {
        return;
    }
    SetFormPosit(this, Config);
    Config->exec();
}

void TMainForm::OaplikaciClick()
{
    // A new dialog is built on each opening and deleted as soon as exec returns, so nothing
    // carries over between openings.
    About = new TAbout(this);
    SetFormPosit(this, About);
    About->exec();
    delete About.data();
}

// ---------------------------------------------------------------------------
// Other commands

void TMainForm::PipojitsovoujednotkuClick()
{
    // RESOURCETYPE_DISK limits the dialog to drive connections.
    platform::wnetConnectionDialog(this, platform::RESOURCETYPE_DISK);
}

void TMainForm::pmSitovaOdpojitClick()
{
    platform::wnetDisconnectDialog(this, platform::RESOURCETYPE_DISK);
}

void TMainForm::ObsahClick()
{
    // ProgramPath is joined directly to the file name, so it must already end with a separator.
    const QString file = ProgramPath + QStringLiteral("tamberly.chm");
    // The help window is opened without an owner; only the failure box belongs to the form.
    if (!platform::htmlHelp(nullptr, file, platform::HH_DISPLAY_TOPIC, 0)) {
        ShowHelpFailure(this, file);
    }
}

void TMainForm::Cojenovho1Click()
{
    const QString file = ProgramPath + QStringLiteral("whatsnew.txt");
    // Existence is checked first, so a missing file gets its own message, apart from a launch
    // failure, which names the reason.
    if (!platform::fileExists(file)) {
        ShowOpenFailure(this, QStringLiteral("Soubor „") + file + QStringLiteral("“ nebyl nalezen."));
        return;
    }
    if (!StartOnPath(QStringLiteral("notepad.exe"), file)) {
        ShowOpenFailure(this, QStringLiteral("Soubor „whatsnew.txt“ se nepodařilo otevřít: ") +
                                  ProgramFailureReason(QStringLiteral("notepad.exe")) + QLatin1Char('.'));
    }
}

void TMainForm::pmKonecClick()
{
    // Without ExitForReal: with "Close minimizes" on, this minimizes.
    close();
}

void TMainForm::pmZobrazitQuorvelClick()
{
    // The window is restored before it is activated; activating a minimised or hidden window would
    // not bring it into view.
    RestoreMainForm();
    activateWindow();
}

void TMainForm::tiQuorvelClick()
{
    pmZobrazitQuorvelClick();
}

// Takes a pointer to member, so the four tray items share one busy check. The check runs at
// trigger time because the menu's enabled state dates from when it opened.
void TMainForm::RunTrayTool(void (TMainForm::*Launcher)())
{
    // While the progress box or the wait dialog shows, a second tool must not
    // start underneath it.
    if (ProgramBusy()) {
        return;
    }
    // The main window is brought back first, so the tool window opens over it.
    pmZobrazitQuorvelClick();
    (this->*Launcher)();
}

void TMainForm::pmDiskWatcherClick()
{
    RunTrayTool(&TMainForm::QuorvetMClick);
}

void TMainForm::pmDiskCleanerClick()
{
    RunTrayTool(&TMainForm::DiskCleanerMClick);
}

void TMainForm::pmIECleanerClick()
{
    RunTrayTool(&TMainForm::InternetCacheCleaner1Click);
}

void TMainForm::pmDazovoRuziClick()
{
    RunTrayTool(&TMainForm::tbDazovoRuziClick);
}

// A null pointer counts as not showing. m_minimizedWindows holds the boxes hidden along with the
// program, which still count as busy.
bool TMainForm::ProgramBusy() const
{
    // A box the program put away with itself ("Na pozadí") still counts.
    const auto showing = [this](const QWidget* box) {
        return box && (box->isVisible() || m_minimizedWindows.contains(box));
    };
    return showing(InfoBox) || showing(InfoBox2) || showing(WaitDialog) || showing(DosBox);
}

bool TMainForm::CheckNewVersion(QString& Version)
{
    return ::CheckNewVersion(Version);
}

// ---------------------------------------------------------------------------
// Status-bar hints

QStringList TMainForm::ControlHints()
{
    // QHash gives its values in no set order, so callers get the hint texts unsorted.
    return ControlHintTable().values();
}

// m_hintDrive is reset on every call and set again only over a drive row. For example, the mouse
// over row 1 for drive D labelled Data gives "D: Data (" plus the type name and ")", with
// m_hintDrive = 1. Empty list space gives "Disky", the status bar gives today's date, and the form
// gives an empty panel.
void TMainForm::MouseOverHint(QObject* Sender, const QPoint& Pos)
{
    QString hint;
    m_hintDrive = -1;
    if (Sender == ListView->viewport()) {
        QTreeWidgetItem* row = ListView->itemAt(Pos);
        const int index = row ? ListView->indexOfTopLevelItem(row) : -1;
        if (index >= 0 && DiskList && index < DiskList->Count()) {
            const TDiskRecord* record = DiskList->GetItem(index);
            hint = QString(record->GetLetter()) + QStringLiteral(": ") + record->VolumeLabel + QStringLiteral(" (") +
                   record->GetTypeName() + QLatin1Char(')');
            m_hintDrive = index;
        } else {
            hint = QStringLiteral("Disky");
        }
    } else if (Sender == StatusBar1) {
        hint = ShortDateText(QDate::currentDate());
    } else if (Sender != this) {
        hint = ControlHint(Sender->objectName());
    }
    // Panel 1 is the panel that holds the hints.
    StatusBar1->setPanelText(1, hint);
}

// ---------------------------------------------------------------------------
// Tray

bool TMainForm::TrayShowsFreeSpace() const
{
    return settings().flag(Setting::TrayQuickInfo);
}

TrayDriveFilter TMainForm::TrayFilter() const
{
    TrayDriveFilter filter;
    // Each drive kind has its own flag; TrayDrives uses the three together to pick the drives.
    filter.Fixed = settings().flag(Setting::TrayQuickInfoFixed);
    filter.Removable = settings().flag(Setting::TrayQuickInfoRemovable);
    filter.Remote = settings().flag(Setting::TrayQuickInfoRemote);
    return filter;
}

void TMainForm::UpdateTrayIcon(bool Active)
{
    const TrayDriveFilter filter = TrayFilter();
    // The free-space summary is used only when quick info is on and the filter lets some kind of
    // drive through; otherwise the product title is shown.
    tiQuorvel->SetHint(TrayShowsFreeSpace() && filter.Any() ? TrayFreeSpaceSummary() : TrayProductTitle);
    // One flag drives both the hint and whether the icon is active.
    tiQuorvel->SetShowHint(Active);
    tiQuorvel->SetActive(Active);
}

bool TMainForm::TrayIconActive() const
{
    return tiQuorvel->Active();
}

QString TMainForm::TrayFreeSpaceSummary()
{
    if (!DiskList) {
        // With no disk list, the summary is made from an empty drive list; the text for that case
        // comes from TrayFreeSpaceText.
        return TrayFreeSpaceText({}, GetUnitDivisor(), GetUnitSuffix());
    }
    return TrayFreeSpaceText(TrayDrives(*DiskList, TrayFilter()), GetUnitDivisor(), GetUnitSuffix());
}

void TMainForm::pmSysTrayDetailsMenuPopup()
{
    FillTrayDetailsMenu();
}

void TMainForm::FillTrayDetailsMenu()
{
    // clear deletes the actions the menu created through addAction, so the previous opening's
    // lambdas and connections go with them.
    pmSysTrayDetailsMenu->clear();
    QAction* header = pmSysTrayDetailsMenu->addAction(QStringLiteral("[Quorvelle] - jednotky, volné místo"));
    header->setObjectName(QStringLiteral("pmSysTrayDetailsHeader"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    // The header is the default action and, when triggered, restores the main window.
    pmSysTrayDetailsMenu->setDefaultAction(header);
    connect(header, &QAction::triggered, this, &TMainForm::pmZobrazitQuorvelClick);
    pmSysTrayDetailsMenu->addSeparator();

    // The busy state is read once, when the menu opens. Drive items are disabled while busy, but
    // the header and quit items are not.
    const bool available = !ProgramBusy();
    if (DiskList) {
        const double divisor = GetUnitDivisor();
        const QString suffix = GetUnitSuffix();
        for (const TrayDrive& drive : TrayDrives(*DiskList, TrayFilter())) {
            QAction* item = pmSysTrayDetailsMenu->addAction(TrayDetailsCaption(drive, divisor, suffix));
            // Each item keeps the drive number, not the row index, because the list can change
            // before the click; SysTrayRightClickDetailsClick maps it back.
            item->setData(drive.DriveNumber);
            item->setEnabled(available);
            const int number = drive.DriveNumber;
            connect(item, &QAction::triggered, this, [this, number] { SysTrayRightClickDetailsClick(number); });
        }
    }

    pmSysTrayDetailsMenu->addSeparator();
    QAction* quit = pmSysTrayDetailsMenu->addAction(QStringLiteral("Ukončit Quorvelle"));
    quit->setObjectName(QStringLiteral("pmSysTrayDetailsKonec"));
    // This is the same close as the tray menu's quit, so with "Close minimizes" on it minimises.
    connect(quit, &QAction::triggered, this, &TMainForm::pmKonecClick);
}

void TMainForm::SysTrayRightClickDetailsClick(int DriveNumber)
{
    // Busy is checked again here because the item's enabled state was fixed when the menu opened.
    if (ProgramBusy() || !DiskList) {
        return;
    }
    const int index = DiskList->IndexOfDrive(DriveNumber);
    if (index < 0) {
        // The drive went away since the menu was built.
        return;
    }
    // An open details window just switches drive, without restoring the main window.
    if (Details && Details->isVisible()) {
        // Already showing: it only turns to the drive, the main window stays as it is.
        Details->SetDiskIndex(index);
        return;
    }
    // Otherwise the main window is restored first, and then the same request is emitted as for the
    // details command.
    pmZobrazitQuorvelClick();
    emit DriveDetailsRequested(index);
}
