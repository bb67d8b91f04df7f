#include "ui/main/TMainForm.h"

#include "core/IniFiles.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/ui/InstanceWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskbarButton.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TICacheClean.h"
#include "ui/main/AppIcon.h"
#include "ui/main/DriveListDelegate.h"
#include "ui/main/DriveListRows.h"
#include "ui/main/FormPlacement.h"
#include "ui/main/MainPanelSettings.h"
#include "ui/main/SaveFailure.h"
#include "ui/main/StatusBarPanels.h"
#include "ui/main/TConfig.h"
#include "ui/main/TInfoBox.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

QPointer<TMainForm> MainForm;
platform::ProcessHandle ScanProcessHandle = 0;
platform::ProcessHandle DefragProcessHandle = 0;

namespace {

constexpr int kFormWidth = 286;
constexpr int kStatusBarHeight = 22;
constexpr int kSpeedBarDelta = 30;

enum SelectionCommandIndex { SelAll, SelNone, SelInvert, SelFixed, SelNetwork, SelCdRom, SelRemovable };

SelectCommand toSelectCommand(int index)
{
    switch (index) {
    case SelAll:
        return SelectCommand::All;
    case SelNone:
        return SelectCommand::None;
    case SelInvert:
        return SelectCommand::Invert;
    case SelFixed:
        return SelectCommand::Fixed;
    case SelNetwork:
        return SelectCommand::Network;
    case SelCdRom:
        return SelectCommand::CdRom;
    default:
        return SelectCommand::Removable;
    }
}

// Menu items keep their check mark the way the handlers expect it: a handler
// toggles the mark itself, whether a person chose the item or code called it.
void bindToggle(QAction* action, TMainForm* form, void (TMainForm::*handler)())
{
    QObject::connect(action, &QAction::triggered, form, [action, form, handler](bool checked) {
        {
            const QSignalBlocker blocker(action);
            action->setChecked(!checked);
        }
        (form->*handler)();
    });
}

void toggle(QAction* action)
{
    action->setChecked(!action->isChecked());
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TFormEvents<QMainWindow>(parent)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quorvelle"));
    setWindowIcon(QuorvelleIcon());
    buildWindow();
    buildMenus();
    buildCommands();
    buildScanDefragCommands();
    buildInfoCommands();
    applyFixedSize();

    m_instanceWindow = std::make_unique<platform::InstanceWindow>(QStringLiteral("TMainForm"));
    m_instanceWindow->setMessageHandler([this](quint32 message, quintptr, qintptr) -> qintptr {
        if (message == WM_RESTOREINSTANCE) {
            WMRestoreInstance();
        } else if (message == platform::WM_CLOSE) {
            close();
        }
        return 0;
    });
    m_instanceWindow->setForegroundHandler([this] {
        raise();
        activateWindow();
    });
    m_instanceWindow->setVisibilityHandler([this] { return isVisible(); });
    m_instanceWindow->setTitle(windowTitle());

    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::buildWindow()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, kFormWidth, 27);
    ToolBar1->setMovable(false);

    Label1 = new QLabel(QStringLiteral("Disky a jejich volné místo:"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 32, 180, 16);

    ListView = new QTreeWidget(client);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setGeometry(8, 50, 162, 160);
    ListView->setColumnCount(3);
    ListView->setHeaderHidden(true);
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView->header()->setStretchLastSection(false);
    ListView->setColumnWidth(0, 20 + 6);
    ListView->setColumnWidth(1, 90);
    ListView->setColumnWidth(2, 40);
    ListView->setMouseTracking(true);
    ListView->setItemDelegate(new DriveListDelegate(ListView));
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                std::set<int> on;
                std::set<int> off;
                for (const QModelIndex& index : selected.indexes()) {
                    on.insert(index.row());
                }
                for (const QModelIndex& index : deselected.indexes()) {
                    off.insert(index.row());
                }
                for (int row : off) {
                    ListViewSelectItem(row, false);
                }
                for (int row : on) {
                    ListViewSelectItem(row, true);
                }
            });

    const auto speedButton = [client](QToolButton*& button, const char* name, const QString& caption, int x, int y,
                                      int width) {
        button = new QToolButton(client);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setGeometry(x, y, width, 22);
    };
    speedButton(sbKontrolovat, "sbKontrolovat", QStringLiteral("Kontrolovat"), 176, 50, 88);
    speedButton(sbKontrolovat_Drobdown, "sbKontrolovat_Drobdown", QStringLiteral("▾"), 264, 50, 16);
    speedButton(sbDefragmentovat, "sbDefragmentovat", QStringLiteral("Defragmentovat"), 176, 73, 104);
    speedButton(sbProchazet, "sbProchazet", QStringLiteral("Procházet"), 176, 96, 104);
    speedButton(sbPodrobnosti, "sbPodrobnosti", QStringLiteral("Podrobnosti"), 176, 119, 104);
    speedButton(sbVycistit, "sbVycistit", QStringLiteral("Vyčistit"), 176, 142, 104);
    speedButton(sbAnalyzovat, "sbAnalyzovat", QStringLiteral("Analyzovat"), 176, 165, 104);
    speedButton(sbObnovit, "sbObnovit", QStringLiteral("Obnovit"), 176, 188, 104);
    sbObnovit->setToolTip(QStringLiteral("Obnovit informace"));
    connect(sbObnovit, &QToolButton::clicked, this, &TMainForm::ToolbarButton975Click);
    MakeFlatButtons(false);

    gbDividerSelector = new QGroupBox(QStringLiteral("Volné místo zobrazit v"), client);
    gbDividerSelector->setObjectName(QStringLiteral("gbDividerSelector"));
    gbDividerSelector->setGeometry(8, 214, 272, 44);
    const auto unitButton = [this](QRadioButton*& button, const char* name, const QString& caption, int x, int width) {
        button = new QRadioButton(caption, gbDividerSelector);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(x, 18, width, 20);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                RadioButton1Click();
            }
        });
    };
    unitButton(RadioButton1, "RadioButton1", QStringLiteral("&Bajty"), 8, 58);
    unitButton(RadioButton2, "RadioButton2", QStringLiteral("&kB"), 70, 44);
    unitButton(RadioButton3, "RadioButton3", QStringLiteral("&MB"), 118, 46);
    unitButton(RadioButton4, "RadioButton4", QStringLiteral("&GB"), 168, 46);
    {
        const QSignalBlocker blocker(RadioButton2);
        RadioButton2->setChecked(true);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("%"), gbDividerSelector);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(220, 18, 44, 20);
    connect(CheckBox1, &QCheckBox::toggled, this, &TMainForm::CheckBox1Click);

    StatusBar1 = new StatusBarPanels({{35, Qt::AlignHCenter}, {180, Qt::AlignLeft}, {50, Qt::AlignHCenter}}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);
    setStatusBar(StatusBar1);

    trObnovaInformaci = new QTimer(this);
    trObnovaInformaci->setObjectName(QStringLiteral("trObnovaInformaci"));
    connect(trObnovaInformaci, &QTimer::timeout, this, &TMainForm::trObnovaInformaciTimer);
    trHodiny = new QTimer(this);
    trHodiny->setObjectName(QStringLiteral("trHodiny"));
    trHodiny->setInterval(1000);
    connect(trHodiny, &QTimer::timeout, this, &TMainForm::trHodinyTimer);
}

void TMainForm::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto checkItem = [&item](QMenu* menu, const char* name, const QString& caption, bool checked) {
        QAction* action = item(menu, name, caption);
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };

    mmZobrazit = menuBar()->addMenu(QStringLiteral("&Zobrazit"));
    mmZobrazit->setObjectName(QStringLiteral("mmZobrazit"));
    mmPanelNastroju = checkItem(mmZobrazit, "mmPanelNastroju", QStringLiteral("Panel nástrojů"), true);
    mmStavovyRadek = checkItem(mmZobrazit, "mmStavovyRadek", QStringLiteral("Stavový řádek"), true);
    mmZobrazit->addSeparator();
    mmObnovitInformace = item(mmZobrazit, "mmObnovitInformace", QStringLiteral("Obnovit informace"));
    mmObnovitInformace->setShortcut(QKeySequence(Qt::Key_F5));
    mmZobrazit->addSeparator();
    Konec1 = item(mmZobrazit, "Konec1", QStringLiteral("Konec"));
    Konec1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    mmDisk = menuBar()->addMenu(QStringLiteral("&Disk"));
    mmDisk->setObjectName(QStringLiteral("mmDisk"));
    mmVyber = mmDisk->addMenu(QStringLiteral("Výběr"));
    mmVyber->setObjectName(QStringLiteral("mmVyber"));
    mmSelAll = item(mmVyber, "mmSelAll", QStringLiteral("Vybrat vše"));
    mmSelAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mmNoSel = item(mmVyber, "mmNoSel", QStringLiteral("Zrušit výběr"));
    mmNoSel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mmInvertSel = item(mmVyber, "mmInvertSel", QStringLiteral("Inverze výběru"));
    mmVyber->addSeparator();
    mmSelHDDs = item(mmVyber, "mmSelHDDs", QStringLiteral("Vybrat vše místní"));
    mmSelHDDs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mmSelNetworks = item(mmVyber, "mmSelNetworks", QStringLiteral("Vybrat vše síťové"));
    mmSelNetworks->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mmSelCDROMs = item(mmVyber, "mmSelCDROMs", QStringLiteral("Vybrat všechny CD-ROM"));
    mmSelCDROMs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mmSelRemovables = item(mmVyber, "mmSelRemovables", QStringLiteral("Vybrat všechny výměnné"));
    mmSelRemovables->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    mmNastaveni = menuBar()->addMenu(QStringLiteral("&Nastavení"));
    mmNastaveni->setObjectName(QStringLiteral("mmNastaveni"));
    mmAlwaysOnTop = checkItem(mmNastaveni, "mmAlwaysOnTop", QStringLiteral("Vždy navrchu"), false);
    mmAutoRefresh = checkItem(mmNastaveni, "mmAutoRefresh", QStringLiteral("Automatická obnova informací"), false);
    mmNastaveni->addSeparator();
    mmFlatButtons = checkItem(mmNastaveni, "mmFlatButtons", QStringLiteral("Plochá tlačítka na panelu"), false);
    mmListViewHotTrack = checkItem(mmNastaveni, "mmListViewHotTrack", QStringLiteral("Hot-Track výběru disků"), false);

    pmMainPanel = new QMenu(this);
    pmMainPanel->setObjectName(QStringLiteral("pmMainPanel"));
    pmVyber = pmMainPanel->addMenu(QStringLiteral("Výběr"));
    pmVyber->setObjectName(QStringLiteral("pmVyber"));
    QAction* pmSelHDDs = item(pmVyber, "pmSelHDDs", QStringLiteral("Vybrat místní"));
    QAction* pmSelRemovables = item(pmVyber, "pmSelRemovables", QStringLiteral("Vybrat výměnné"));
    QAction* pmSelCDROMs = item(pmVyber, "pmSelCDROMs", QStringLiteral("Vybrat CD/DVD"));
    QAction* pmSelNetworks = item(pmVyber, "pmSelNetworks", QStringLiteral("Vybrat síťové"));
    pmVyber->addSeparator();
    QAction* pmSelAll = item(pmVyber, "pmSelAll", QStringLiteral("Vybrat všechny"));
    QAction* pmNoSel = item(pmVyber, "pmNoSel", QStringLiteral("Zrušit výběr"));
    QAction* pmInvertSel = item(pmVyber, "pmInvertSel", QStringLiteral("Invertovat výběr"));
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmMainPanel->popup(ListView->viewport()->mapToGlobal(pos)); });

    // Shortcuts work wherever the main window has the focus.
    for (QAction* action :
         {mmObnovitInformace, Konec1, mmSelAll, mmNoSel, mmSelHDDs, mmSelNetworks, mmSelCDROMs, mmSelRemovables}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    bindToggle(mmPanelNastroju, this, &TMainForm::mmPanelNastrojuClick);
    bindToggle(mmStavovyRadek, this, &TMainForm::mmStavovyRadekClick);
    bindToggle(mmAlwaysOnTop, this, &TMainForm::mmAlwaysOnTopClick);
    bindToggle(mmAutoRefresh, this, &TMainForm::mmAutoRefreshClick);
    bindToggle(mmFlatButtons, this, &TMainForm::mmFlatBtnsClick);
    bindToggle(mmListViewHotTrack, this, &TMainForm::HotTrackMClick);
    connect(mmObnovitInformace, &QAction::triggered, this, &TMainForm::ToolbarButton975Click);
    connect(Konec1, &QAction::triggered, this, &TMainForm::Konec1Click);
    const struct
    {
        QAction* mainItem;
        QAction* popupItem;
        void (TMainForm::*handler)();
    } selectionItems[] = {
        {mmSelAll, pmSelAll, &TMainForm::SelAllClick},
        {mmNoSel, pmNoSel, &TMainForm::NoSelClick},
        {mmInvertSel, pmInvertSel, &TMainForm::InvertSelClick},
        {mmSelHDDs, pmSelHDDs, &TMainForm::SelHDDsClick},
        {mmSelNetworks, pmSelNetworks, &TMainForm::SelNetworksClick},
        {mmSelCDROMs, pmSelCDROMs, &TMainForm::SelCDROMsClick},
        {mmSelRemovables, pmSelRemovables, &TMainForm::SelRemovablesClick},
    };
    for (const auto& item : selectionItems) {
        connect(item.mainItem, &QAction::triggered, this, item.handler);
        connect(item.popupItem, &QAction::triggered, this, item.handler);
    }
}

void TMainForm::applyFixedSize()
{
    setFixedSize(kFormWidth, menuBar()->sizeHint().height() + m_clientHeight);
}

// ---------------------------------------------------------------------------
// Creation and destruction

void TMainForm::FormCreate()
{
    ExitForReal = false;
    DiskList = std::make_unique<TDiskList>();
    GetSysInfoRecord();
    ReadINIs();
    CheckFreeSpaces();
    ReadDiskWatcherINI();
    UpdateDiskWatcherPanel();
    DiskList->SetOnWarnLow([this](TDiskList* Sender) { DiskWatcherOnWarnLow(Sender); });
}

void TMainForm::FormDestroy()
{
    if (MainForm == this) {
        MainForm = nullptr;
    }
    DiskList.reset();
}

void TMainForm::GetSysInfoRecord()
{
    switch (platform::platformId()) {
    case 0:
        SystemInfo.Platform = QStringLiteral("Win32s");
        break;
    case 1:
        SystemInfo.Platform = QStringLiteral("Win32");
        break;
    case 2:
        SystemInfo.Platform = QStringLiteral("NT");
        break;
    default:
        SystemInfo.Platform.clear();
        break;
    }
    SystemInfo.WindowsFolder = platform::includeTrailingBackslash(platform::windowsDirectory());
    SystemInfo.SystemFolder = platform::includeTrailingBackslash(platform::systemDirectory());
}

void TMainForm::ReadINIs()
{
    TempPath = platform::tempPath();
    ProgramPath = platform::includeTrailingBackslash(platform::programFolder());

    MainPanelSettings settings;
    {
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
        settings.Read(*ini);
    }
    move(settings.Xposit, settings.Yposit);
    mmListViewHotTrack->setChecked(settings.ListViewHotTrack);
    applyHotTrack(settings.ListViewHotTrack);
    CheckBox1->setChecked(settings.ShowPercents);
    mmFlatButtons->setChecked(settings.FlatButtons);
    MakeFlatButtons(settings.FlatButtons);
    QRadioButton* const units[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    units[NormalizeUnitIndex(settings.ShowFreeSpaceIn)]->setChecked(true);
    if (!settings.ShowSpeedBar) {
        mmPanelNastrojuClick();
    }
    if (!settings.ShowStatusBar) {
        mmStavovyRadekClick();
    }
    if (settings.AlwaysOnTop) {
        mmAlwaysOnTopClick();
    }
    if (settings.AutoRefreshEnabled) {
        mmAutoRefreshClick();
    }
}

void TMainForm::WriteINIs()
{
    MainPanelSettings settings;
    settings.Xposit = x();
    settings.Yposit = y();
    settings.ShowFreeSpaceIn = UnitIndex();
    settings.ShowStatusBar = mmStavovyRadek->isChecked();
    settings.ShowPercents = CheckBox1->isChecked();
    settings.ListViewHotTrack = mmListViewHotTrack->isChecked();
    settings.AlwaysOnTop = mmAlwaysOnTop->isChecked();
    settings.AutoRefreshEnabled = mmAutoRefresh->isChecked();
    settings.ShowSpeedBar = mmPanelNastroju->isChecked();
    settings.FlatButtons = mmFlatButtons->isChecked();
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
    settings.Write(*ini);
    // A failed save must not keep the program from closing; the old file stays.
    if (!ini->UpdateFile()) {
        ShowSettingsNotSaved(this, QStringLiteral("tamberly.ini"), SettingsInUse::ProgramEnds);
    }
}

// ---------------------------------------------------------------------------
// Showing, hiding and closing

void TMainForm::SetFormPosit(QWidget* Parent, QWidget* Form)
{
    if (!Parent || !Form) {
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    const QSize formSize = Form->frameGeometry().size();
    Form->move(ChildFormPosition(Parent->pos(), formSize, screenSize));
}

void TMainForm::RestoreMainForm()
{
    show();
    raise();
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized); // the state change runs the restore event
    }
    if (Minimized) {
        aeApplicationEventsRestore();
    }
    activateWindow();
}

void TMainForm::WMRestoreInstance()
{
    RestoreMainForm();
}

void TMainForm::MakeVisibles()
{
    if (!Config) {
        return;
    }
    if (Config->CheckBox18->isChecked() && Minimized) {
        ShowApplicationWindow(false);
        UpdateTrayIcon(true);
        return;
    }
    if (Config->RadioButton9->isChecked()) {
        ShowApplicationWindow(true);
        UpdateTrayIcon(false);
    }
    if (Config->RadioButton10->isChecked()) {
        ShowApplicationWindow(false);
        UpdateTrayIcon(true);
    }
    if (Config->RadioButton11->isChecked()) {
        ShowApplicationWindow(true);
        UpdateTrayIcon(true);
    }
}

void TMainForm::ShowApplicationWindow(bool Show)
{
    m_applicationWindowShown = Show;
    // Re-creating the native window inside a show or state change is unsafe:
    // apply the change once the current event is done.
    if (!m_taskbarUpdatePending) {
        m_taskbarUpdatePending = true;
        QMetaObject::invokeMethod(this, &TMainForm::applyTaskbarButton, Qt::QueuedConnection);
    }
}

void TMainForm::applyTaskbarButton()
{
    m_taskbarUpdatePending = false;
    platform::setTaskbarButtonVisible(this, m_applicationWindowShown);
}

void TMainForm::ApplicationMinimize()
{
    if (!isVisible()) {
        Minimized = true;
        MakeVisibles();
        return;
    }
    showMinimized();
    if (!Minimized) {
        aeApplicationEventsMinimize();
    }
}

void TMainForm::aeApplicationEventsMinimize()
{
    Minimized = true;
    MakeVisibles();
}

void TMainForm::aeApplicationEventsRestore()
{
    Minimized = false;
    MakeVisibles();
    show();
}

void TMainForm::FormShow()
{
    MakeVisibles();
}

void TMainForm::FormCloseQuery(bool& CanClose)
{
    CanClose = false;
    // A refused exit leaves the title bar's close as it was: with "Close
    // minimizes" on, it minimizes again.
    if (InfoBox && InfoBox->isVisible()) {
        ExitForReal = false;
        return;
    }
    if (!ExitForReal && Config && Config->cbCloseMinimizes->isChecked()) {
        ApplicationMinimize();
        return;
    }
    if (Config && Config->CheckBox29->isChecked() &&
        platform::messageBox(this, QStringLiteral("Opravdu ukončit Quorvelle?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
            platform::IDNO) {
        ExitForReal = false;
        return;
    }
    WriteINIs();
    StopWaiting = true;
    trHodiny->stop();
    trObnovaInformaci->stop();
    CanClose = true;
}

void TMainForm::FormClose()
{
    // The tool windows made on demand are closed here in this order: watcher,
    // cleaner, folder statistics and details, Internet cache.
    if (DiskWatcher) {
        DiskWatcher->close();
    }
    if (DiskClean) {
        DiskClean->close();
    }
    CloseInfoWindows();
    if (ICacheClean) {
        ICacheClean->close();
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    emit MainFormClosed();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_instanceWindow) {
        m_instanceWindow->setTitle(windowTitle());
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool minimizedNow = isMinimized();
        if (minimizedNow && !Minimized) {
            aeApplicationEventsMinimize();
        } else if (!minimizedNow && Minimized && isVisible()) {
            aeApplicationEventsRestore();
        }
    }
}

// ---------------------------------------------------------------------------
// The drive list

void TMainForm::CheckFreeSpaces()
{
    if (!DiskList) {
        return;
    }
    {
        const QSignalBlocker blocker(ListView->selectionModel());
        ListView->clear();
    }
    const bool refreshOnRead = DiskList->RefreshOnRead();
    DiskList->SetRefreshOnRead(true);
    Refreshing = true;
    DiskList->Refresh(true);
    const double divisor = GetUnitDivisor();
    const bool showPercent = CheckBox1->isChecked();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < DiskList->Count(); ++i) {
        const DriveRowText text = MakeDriveRowText(*DiskList->GetItem(i), divisor, showPercent);
        auto* row = new QTreeWidgetItem({text.caption, text.free, text.percent});
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setToolTip(1, text.free);
        rows.append(row);
    }
    ListView->addTopLevelItems(rows);
    DiskList->SetRefreshOnRead(refreshOnRead);
    if (DiskList->Count() > 0) {
        for (int i = 0; i < DiskList->Count() && i < ListView->topLevelItemCount(); ++i) {
            ListView->topLevelItem(i)->setSelected(DiskList->GetItem(i)->Selected);
        }
    }
    Refreshing = false;
}

void TMainForm::ListViewSelectItem(int row, bool selected)
{
    if (Refreshing || !DiskList) {
        return;
    }
    if (TDiskRecord* record = DiskList->GetItem(row)) {
        record->SetSelected(selected);
    }
}

int TMainForm::UnitIndex() const
{
    if (RadioButton1->isChecked()) {
        return 0;
    }
    if (RadioButton3->isChecked()) {
        return 2;
    }
    if (RadioButton4->isChecked()) {
        return 3;
    }
    return 1;
}

double TMainForm::GetUnitDivisor() const
{
    return UnitByIndex(UnitIndex()).divisor;
}

QString TMainForm::GetUnitSuffix() const
{
    return QString::fromLatin1(UnitByIndex(UnitIndex()).suffix);
}

void TMainForm::UpdateDiskWatcherPanel()
{
    StatusBar1->setPanelText(0, DiskList && DiskList->AnyWatchEnabled() ? QStringLiteral("DW") : QString());
}

void TMainForm::MakeFlatButtons(bool Flat)
{
    for (QToolButton* button : {sbKontrolovat, sbKontrolovat_Drobdown, sbDefragmentovat, sbProchazet, sbPodrobnosti,
                                sbObnovit, sbVycistit, sbAnalyzovat}) {
        button->setAutoRaise(Flat);
    }
}

void TMainForm::HideSpeedBar(bool Hide)
{
    const int delta = Hide ? -kSpeedBarDelta : kSpeedBarDelta;
    ToolBar1->setVisible(!Hide);
    for (QWidget* control : std::initializer_list<QWidget*>{Label1, ListView, sbKontrolovat, sbKontrolovat_Drobdown,
                                                            sbDefragmentovat, sbProchazet, sbVycistit, sbAnalyzovat,
                                                            sbPodrobnosti, sbObnovit, gbDividerSelector}) {
        control->move(control->x(), control->y() + delta);
    }
    m_clientHeight += delta;
    applyFixedSize();
}

void TMainForm::RadioButton1Click()
{
    CheckFreeSpaces();
    if (Config) {
        UpdateTrayIcon(TrayIconActive());
    }
}

void TMainForm::CheckBox1Click()
{
    CheckFreeSpaces();
}

void TMainForm::trObnovaInformaciTimer()
{
    CheckFreeSpaces();
}

void TMainForm::trHodinyTimer()
{
    StatusBar1->setPanelText(2, LongTimeText(QTime::currentTime()));
}

void TMainForm::ToolbarButton975Click()
{
    CheckFreeSpaces();
    UpdateTrayIcon(TrayIconActive());
}

void TMainForm::HotTrackMClick()
{
    toggle(mmListViewHotTrack);
    applyHotTrack(mmListViewHotTrack->isChecked());
}

void TMainForm::applyHotTrack(bool on)
{
    ListView->setProperty("hotTrack", on);
    ListView->setStyleSheet(on ? QStringLiteral("QTreeView::item:hover { text-decoration: underline; }") : QString());
}

void TMainForm::mmFlatBtnsClick()
{
    toggle(mmFlatButtons);
    MakeFlatButtons(mmFlatButtons->isChecked());
}

void TMainForm::mmPanelNastrojuClick()
{
    toggle(mmPanelNastroju);
    HideSpeedBar(ToolBar1->isVisibleTo(this));
}

void TMainForm::mmStavovyRadekClick()
{
    if (!mmStavovyRadek->isChecked()) {
        StatusBar1->show();
        m_clientHeight += kStatusBarHeight;
    } else {
        StatusBar1->hide();
        m_clientHeight -= kStatusBarHeight;
    }
    applyFixedSize();
    toggle(mmStavovyRadek);
}

void TMainForm::mmAlwaysOnTopClick()
{
    toggle(mmAlwaysOnTop);
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, mmAlwaysOnTop->isChecked());
    if (wasVisible) {
        show();
    }
}

void TMainForm::mmAutoRefreshClick()
{
    toggle(mmAutoRefresh);
    if (mmAutoRefresh->isChecked()) {
        trObnovaInformaci->start();
    } else {
        trObnovaInformaci->stop();
    }
}

void TMainForm::applySelection(int command)
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        const TDiskRecord* record = DiskList ? DiskList->GetItem(i) : nullptr;
        const int type = record ? record->GetDriveType() : 0;
        row->setSelected(SelectedAfter(toSelectCommand(command), type, row->isSelected()));
    }
}

void TMainForm::SelAllClick()
{
    applySelection(SelAll);
}

void TMainForm::NoSelClick()
{
    applySelection(SelNone);
}

void TMainForm::InvertSelClick()
{
    applySelection(SelInvert);
}

void TMainForm::SelHDDsClick()
{
    applySelection(SelFixed);
}

void TMainForm::SelNetworksClick()
{
    applySelection(SelNetwork);
}

void TMainForm::SelCDROMsClick()
{
    applySelection(SelCdRom);
}

void TMainForm::SelRemovablesClick()
{
    applySelection(SelRemovable);
}

void TMainForm::Konec1Click()
{
    ExitForReal = true;
    close();
}
