/*
 * The main window: a list of drives with their free space, speed buttons beside it, a box for
 * choosing the unit, a three-panel status bar and the menus. TDiskList holds the drive records;
 * CheckFreeSpaces rebuilds the list rows from them, and selection changes in the list flow back
 * into the records through ListViewSelectItem. The layout is absolute, computed in font units in
 * buildWindow, and the window has a fixed size: hiding the toolbar or the status bar moves the
 * controls and changes m_clientHeight before applyFixedSize runs again. Every close goes through
 * FormCloseQuery, which can minimize instead of closing; minimizing hides the program's other
 * dialogs and main windows and later shows them again.
 */
#include "ui/main/TMainForm.h"

#include "core/DateTime.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/ui/InstanceWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskbarButton.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TICacheClean.h"
#include "ui/main/AppIcon.h"
#include "ui/main/DriveListDelegate.h"
#include "ui/main/MainPanelSettings.h"
#include "ui/main/TConfig.h"
#include "ui/shared/DriveListRows.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

QPointer<TMainForm> MainForm;

namespace {

// In form units, scaled by FontUnits.
constexpr int kFormWidth = 286;
constexpr int kStatusBarHeight = 22;
constexpr int kSpeedBarDelta = 30;

// The order of the selection commands; toSelectCommand maps any index past SelCdRom to Removable.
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
    // A checkable QAction flips its own check before it emits triggered. The lambda puts the old
    // check back with signals blocked, so the handler sees the old state and toggles it itself,
    // exactly as it does when ReadINIs calls it directly. For example, with mmAutoRefresh
    // unchecked, a click makes Qt check it and emit triggered(true); the lambda unchecks it again,
    // and mmAutoRefreshClick checks it and starts the timer.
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

// The order matters. buildMenus uses ListView from buildWindow, applyFixedSize needs the finished
// menu bar, and FormCreate reads the settings into controls that must already exist.
TMainForm::TMainForm(QWidget* parent) : TFormEvents<QMainWindow>(parent)
{
    MainForm = this;
    setMainWindow(this);
    setObjectName(QStringLiteral("MainForm"));
    // A single border with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quorvelle"));
    setWindowIcon(QuorvelleIcon());
    buildWindow();
    buildMenus();
    buildCommands();
    buildScanDefragCommands();
    buildInfoCommands();
    applyFixedSize();

    m_instanceWindow = std::make_unique<platform::InstanceWindow>(QStringLiteral("TMainForm"));
    // A message from another instance either restores this window or closes it; a close goes
    // through FormCloseQuery like any other. The handler always returns 0.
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
    // changeEvent keeps this title the same as the window's.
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

    // The layout of the original form, in units of this font. The list's
    // free-space column is as wide as a free space of terabytes in bytes, and
    // the hint panel as wide as the longest hint: the list, the buttons beside
    // it and the window grow with them when the font needs it.
    const FontUnits u(this);
    // At least the font height plus 8 pixels.
    m_statusBarHeight = std::max(u.y(kStatusBarHeight), u.metrics().height() + 8);
    m_speedBarDelta = u.y(kSpeedBarDelta);
    // Twice the focus frame margin plus 1, plus 4 pixels.
    const int cellPadding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    const int freeColumn = std::max(u.x(90), u.textWidth(QStringLiteral("8 888 888 888 888")) + cellPadding);
    const int percentColumn = std::max(u.x(40), u.textWidth(QStringLiteral("100 %")) + cellPadding);
    const int letterColumn = u.x(20 + 6);
    // The list is the larger of 162 units and its three columns plus 4 pixels.
    const int listWidth = std::max(u.x(162), letterColumn + freeColumn + percentColumn + 4);
    const int listLeft = u.x(8);
    const int buttonsLeft = listLeft + listWidth + u.x(6);
    const int buttonWidth =
        std::max(u.x(104), u.widest({QStringLiteral("Defragmentovat"), QStringLiteral("Podrobnosti"),
                                     QStringLiteral("Analyzovat"), QStringLiteral("Obnovit informace")}) +
                               u.x(14));
    const int dropWidth = u.arrowButtonWidth();
    const int buttonHeight = std::max(u.y(22), u.metrics().height() + 8);
    const int buttonStep = buttonHeight + u.y(1);
    const int listTop = u.y(50);
    // Tall enough for the 7 stacked buttons without the gap after the last one. At unit scale 1
    // that is 22 + 1 = 23 per button, and 7 × 23 − 1 = 160.
    const int listHeight = std::max(u.y(160), 7 * buttonStep - u.y(1));

    // Panel 0 shows "DW", panel 1 the hints and panel 2 the clock. Each is at least its base width
    // or its widest text plus 12 units.
    const QList<StatusBarPanels::Panel> panels = {
        {std::max(u.x(35), u.textWidth(QStringLiteral("DW")) + u.x(12)), Qt::AlignHCenter},
        {std::max(u.x(180), u.widest(ControlHints()) + u.x(12)), Qt::AlignLeft},
        {std::max(u.x(50), u.textWidth(QStringLiteral("88:88:88")) + u.x(12)), Qt::AlignHCenter},
    };
    int panelsWidth = 0;
    for (const StatusBarPanels::Panel& panel : panels) {
        panelsWidth += panel.width + u.x(4);
    }
    // The widest of the base width, the buttons' right edge plus 6 units and the status bar
    // panels. The menu bar can still widen it in applyFixedSize.
    m_formWidth = std::max({u.x(kFormWidth), buttonsLeft + buttonWidth + u.x(6), panelsWidth});
    const int groupTop = listTop + listHeight + u.y(4);
    const int groupHeight = std::max(u.y(44), u.metrics().height() * 2 + u.y(18));
    // This height does not include the menu bar; applyFixedSize adds it.
    m_clientHeight = groupTop + groupHeight + u.y(4) + m_statusBarHeight;

    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, m_formWidth, u.y(27));
    ToolBar1->setMovable(false);

    Label1 = new QLabel(QStringLiteral("Disky a jejich volné místo:"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(listLeft, u.y(32), std::max(u.x(180), u.textWidth(Label1->text()) + 4), listTop - u.y(32));

    ListView = new QTreeWidget(client);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setGeometry(listLeft, listTop, listWidth, listHeight);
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
    ListView->setColumnWidth(0, letterColumn);
    ListView->setColumnWidth(1, freeColumn);
    ListView->setColumnWidth(2, percentColumn);
    ListView->setMouseTracking(true);
    ListView->setItemDelegate(new DriveListDelegate(ListView));
    // A text beside an empty percent cell is drawn across both columns.
    ListView->setProperty("textSpansEmptyCells", true);
    // The list has 3 columns, so indexes() repeats each row up to three times. The sets pass each
    // row once, and deselected rows are handled before selected ones.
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

    const auto speedButton = [&](QToolButton*& button, const char* name, const QString& caption, int row) {
        button = new QToolButton(client);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setGeometry(buttonsLeft, listTop + row * buttonStep, buttonWidth, buttonHeight);
    };
    speedButton(sbKontrolovat, "sbKontrolovat", QStringLiteral("Kontrolovat"), 0);
    // Narrowed so that the drop arrow button sits at the right end of the same row.
    sbKontrolovat->setFixedWidth(buttonWidth - dropWidth);
    speedButton(sbKontrolovat_Drobdown, "sbKontrolovat_Drobdown", QStringLiteral("▾"), 0);
    sbKontrolovat_Drobdown->setGeometry(buttonsLeft + buttonWidth - dropWidth, listTop, dropWidth, buttonHeight);
    speedButton(sbDefragmentovat, "sbDefragmentovat", QStringLiteral("Defragmentovat"), 1);
    speedButton(sbProchazet, "sbProchazet", QStringLiteral("Procházet"), 2);
    speedButton(sbPodrobnosti, "sbPodrobnosti", QStringLiteral("Podrobnosti"), 3);
    speedButton(sbVycistit, "sbVycistit", QStringLiteral("Vyčistit"), 4);
    speedButton(sbAnalyzovat, "sbAnalyzovat", QStringLiteral("Analyzovat"), 5);
    speedButton(sbObnovit, "sbObnovit", QStringLiteral("Obnovit informace"), 6);
    connect(sbObnovit, &QToolButton::clicked, this, &TMainForm::ToolbarButton975Click);
    // The buttons start raised; ReadINIs applies the stored choice.
    MakeFlatButtons(false);

    gbDividerSelector = new QGroupBox(QStringLiteral("Volné místo zobrazit v"), client);
    gbDividerSelector->setObjectName(QStringLiteral("gbDividerSelector"));
    gbDividerSelector->setGeometry(listLeft, groupTop, m_formWidth - 2 * listLeft, groupHeight);
    // The unit buttons share the box's width in the original proportions,
    // each at least as wide as its caption.
    const int rowTop = groupHeight - std::max(u.y(20), u.metrics().height() + 4) - u.y(6);
    const int rowHeight = std::max(u.y(20), u.metrics().height() + 4);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 4;
    // The factor that spreads the original 264-unit row across the box's inner width; it is never
    // below 1, so the buttons never shrink. At scale 1 with a 350-unit window, the box is 334
    // wide, (334 − 8) / 264 ≈ 1.235, and "&kB" at x 70 goes to 86.
    const double spread = std::max(1.0, (gbDividerSelector->width() - u.x(8)) / double(u.x(264)));
    const auto unitButton = [&](QRadioButton*& button, const char* name, const QString& caption, int x, int width) {
        button = new QRadioButton(caption, gbDividerSelector);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(int(u.x(x) * spread), rowTop,
                            std::max(int(u.x(width) * spread), u.textWidth(caption) + indicator), rowHeight);
        // Only the button that turns on reacts, so switching units rebuilds the list once, not
        // twice.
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
        // The default unit, kB, is checked without running RadioButton1Click while the window is
        // still being built.
        const QSignalBlocker blocker(RadioButton2);
        RadioButton2->setChecked(true);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("%"), gbDividerSelector);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(int(u.x(220) * spread), rowTop,
                           std::max(int(u.x(44) * spread), u.textWidth(CheckBox1->text()) + indicator), rowHeight);
    connect(CheckBox1, &QCheckBox::toggled, this, &TMainForm::CheckBox1Click);

    StatusBar1 = new StatusBarPanels(panels, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(m_statusBarHeight);
    setStatusBar(StatusBar1);

    trObnovaInformaci = new QTimer(this);
    trObnovaInformaci->setObjectName(QStringLiteral("trObnovaInformaci"));
    connect(trObnovaInformaci, &QTimer::timeout, this, &TMainForm::trObnovaInformaciTimer);
    trHodiny = new QTimer(this);
    trHodiny->setObjectName(QStringLiteral("trHodiny"));
    // The clock panel updates every second. trObnovaInformaci gets no interval here; it is started
    // and stopped only by mmAutoRefreshClick.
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

    // "Nástroje" has N.
    mmNastaveni = menuBar()->addMenu(QStringLiteral("Na&stavení"));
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
    // Each selection command has an item in the main menu and one in the list's popup menu, and
    // both run the same handler.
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

// The width only grows. The toolbar and the unit box are stretched to match it, and the height is
// the menu bar plus m_clientHeight.
void TMainForm::applyFixedSize()
{
    // The window is as wide as its menu bar needs, the bars and the unit box
    // across it.
    const int menus = menuBar()->sizeHint().width();
    if (menus > m_formWidth) {
        m_formWidth = menus;
        ToolBar1->resize(m_formWidth, ToolBar1->height());
        gbDividerSelector->resize(m_formWidth - 2 * gbDividerSelector->x(), gbDividerSelector->height());
    }
    setFixedSize(m_formWidth, menuBar()->sizeHint().height() + m_clientHeight);
}

// ---------------------------------------------------------------------------
// Creation and destruction

void TMainForm::FormCreate()
{
    // Only Konec1Click sets this; FormCloseQuery reads it.
    ExitForReal = false;
    // The list must exist before ReadINIs: checking a unit button or CheckBox1 there rebuilds the
    // rows through CheckFreeSpaces. So the rows may be rebuilt several times before the explicit
    // call that follows.
    DiskList = std::make_unique<TDiskList>();
    GetSysInfoRecord();
    ReadINIs();
    CheckFreeSpaces();
    ReadDiskWatcherINI();
    UpdateDiskWatcherPanel();
    // The low-space warning is hooked up last, after the first refresh and the watcher settings.
    DiskList->SetOnWarnLow([this](TDiskList* Sender) { DiskWatcherOnWarnLow(Sender); });
}

void TMainForm::FormDestroy()
{
    // The global and the main-window registration are cleared only while they still point at this
    // window.
    if (MainForm == this) {
        MainForm = nullptr;
    }
    if (mainWindow() == this) {
        setMainWindow(nullptr);
    }
    DiskList.reset();
}

void TMainForm::GetSysInfoRecord()
{
    // Platform ids 0, 1 and 2 get a name; any other id leaves Platform empty.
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
        // The file object lives only while the settings are read.
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
        settings.Read(*ini);
    }
    // A place read from the file is kept to the screens: a far one (another
    // screen's, or any number at all) would leave the window out of reach.
    PlaceFrameAt(this, QPoint(settings.Xposit, settings.Yposit));
    mmListViewHotTrack->setChecked(settings.ListViewHotTrack);
    applyHotTrack(settings.ListViewHotTrack);
    CheckBox1->setChecked(settings.ShowPercents);
    mmFlatButtons->setChecked(settings.FlatButtons);
    MakeFlatButtons(settings.FlatButtons);
    QRadioButton* const units[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Checking a button other than the default kB rebuilds the list through RadioButton1Click. A
    // stored kB changes nothing, because that button is already checked.
    units[NormalizeUnitIndex(settings.ShowFreeSpaceIn)]->setChecked(true);
    // The toggling handlers start from the defaults set in buildMenus (toolbar and status bar
    // shown, always-on-top and auto refresh off), so each is called only when the stored value
    // differs from its default.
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
    // For a top-level window x() and y() give the frame's position, which matches PlaceFrameAt in
    // ReadINIs.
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
    // Does nothing if either window is missing.
    if (!Parent || !Form) {
        return;
    }
    PlaceBeside(Form, Parent);
}

bool TMainForm::isDriveRowSelected(int Row) const
{
    // False while there is no list, or for a row past its end.
    return ListView && Row < ListView->topLevelItemCount() && ListView->topLevelItem(Row)->isSelected();
}

void TMainForm::RestoreMainForm()
{
    show();
    raise();
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized); // the state change runs the restore event
    }
    // A window hidden to the notification area has Minimized set without a minimized state, so no
    // state change runs the restore; it is run here. After a normal restore, changeEvent has
    // already cleared Minimized.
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
    // With "to the notification area when minimized" on, a minimized program shows only the tray
    // icon.
    if (settings().flag(Setting::TrayWhenMinimized) && Minimized) {
        ShowApplicationWindow(false);
        UpdateTrayIcon(true);
        return;
    }
    // 0 the taskbar, 1 the notification area, 2 both.
    const int showIn = settings().number(Setting::ShowIn);
    // For example, showIn 2 shows the taskbar button and the tray icon, and showIn 1 shows only
    // the tray icon.
    ShowApplicationWindow(showIn != 1);
    UpdateTrayIcon(showIn != 0);
}

void TMainForm::ShowApplicationWindow(bool Show)
{
    m_applicationWindowShown = Show;
    // Applied once the current show or state change is done, when the
    // desktop has mapped the window.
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
    // The whole program goes: the other windows it shows (the wait dialog
    // among them) are minimized with the main window and come back with it.
    {
        // FormEventsSuspended is true only while the windows are hidden here, then goes back to
        // its previous value.
        const QScopedValueRollback<bool> quiet(FormEventsSuspended, true);
        // The program's windows are dialogs and main windows; the tray icon's
        // own window (a plain widget) stays.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (window != this && window->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
                (qobject_cast<QDialog*>(window) || qobject_cast<QMainWindow*>(window))) {
                m_minimizedWindows.append(window);
                window->hide();
            }
        }
    }
    // A window already hidden, in the notification area for example, is not shown minimized; it is
    // only marked as minimized.
    if (!isVisible()) {
        Minimized = true;
        MakeVisibles();
        return;
    }
    showMinimized();
    // The state change may already have run the minimize through changeEvent; this check keeps it
    // from running twice.
    if (!Minimized) {
        aeApplicationEventsMinimize();
    }
}

void TMainForm::RestoreMinimizedWindows()
{
    // The list is emptied first, and windows destroyed since they were hidden are skipped.
    const QList<QPointer<QWidget>> windows = std::exchange(m_minimizedWindows, {});
    const QScopedValueRollback<bool> quiet(FormEventsSuspended, true);
    for (const QPointer<QWidget>& window : windows) {
        if (window) {
            window->show();
        }
    }
}

void TMainForm::aeApplicationEventsMinimize()
{
    Minimized = true;
    MakeVisibles();
}

void TMainForm::aeApplicationEventsRestore()
{
    // Cleared before MakeVisibles, so the ShowIn setting decides instead of the
    // tray-when-minimized rule.
    Minimized = false;
    MakeVisibles();
    show();
    RestoreMinimizedWindows();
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
    // Every close without ExitForReal, including the close message from another instance,
    // minimizes while "Close minimizes" is on.
    if (!ExitForReal && settings().flag(Setting::CloseMinimizes)) {
        ApplicationMinimize();
        return;
    }
    if (settings().flag(Setting::ConfirmClose) &&
        platform::messageBox(this, QStringLiteral("Opravdu ukončit Quorvelle?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
            platform::IDNO) {
        ExitForReal = false;
        return;
    }
    // The settings are written only once the exit is certain, before the timers stop.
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
    // Emitted only for a close that was accepted.
    emit MainFormClosed();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_instanceWindow) {
        m_instanceWindow->setTitle(windowTitle());
    } else if (event->type() == QEvent::WindowStateChange) {
        const bool minimizedNow = isMinimized();
        // Entering the minimized state runs the minimize once. Leaving it restores only while the
        // window is visible.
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
        // Clearing with the selection signals blocked keeps the records' selection from being
        // cleared through ListViewSelectItem.
        const QSignalBlocker blocker(ListView->selectionModel());
        ListView->clear();
    }
    // The list rereads while the rows are built, then gets its previous setting back.
    const bool refreshOnRead = DiskList->RefreshOnRead();
    DiskList->SetRefreshOnRead(true);
    // While Refreshing is set, ListViewSelectItem ignores changes, so copying the records'
    // selection onto the rows below does not write back into them.
    const platform::ReentryGuard refreshing(Refreshing);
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
        // Bounded by both counts.
        for (int i = 0; i < DiskList->Count() && i < ListView->topLevelItemCount(); ++i) {
            ListView->topLevelItem(i)->setSelected(DiskList->GetItem(i)->Selected);
        }
    }
}

void TMainForm::ListViewSelectItem(int row, bool selected)
{
    if (Refreshing || !DiskList) {
        return;
    }
    // Rows and records share their index.
    if (TDiskRecord* record = DiskList->GetItem(row)) {
        record->SetSelected(selected);
    }
}

int TMainForm::UnitIndex() const
{
    // 0 bytes, 1 kB, 2 MB, 3 GB; kB also when no button is checked.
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
    // "DW" is shown while any drive has watching enabled; otherwise the panel is empty.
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
    // Hiding shifts every control up by the toolbar's delta and showing shifts it down; each call
    // shifts again, so calls must alternate, as mmPanelNastrojuClick makes them. At scale 1,
    // Label1 moves from y 32 to y 2.
    const int delta = Hide ? -m_speedBarDelta : m_speedBarDelta;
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
    // The tray icon is updated only once Config exists.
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
    // Panel 2 holds the clock.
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
    // Items under the mouse are underlined while hot tracking is on.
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
    // isVisibleTo gives the toolbar's own state even before the window is shown, which is the case
    // while ReadINIs runs.
    HideSpeedBar(ToolBar1->isVisibleTo(this));
}

void TMainForm::mmStavovyRadekClick()
{
    // The check is read before it is toggled: checked means the bar is shown, so it is hidden now.
    if (!mmStavovyRadek->isChecked()) {
        StatusBar1->show();
        m_clientHeight += m_statusBarHeight;
    } else {
        StatusBar1->hide();
        m_clientHeight -= m_statusBarHeight;
    }
    applyFixedSize();
    toggle(mmStavovyRadek);
}

void TMainForm::mmAlwaysOnTopClick()
{
    toggle(mmAlwaysOnTop);
    const bool wasVisible = isVisible();
    // Changing the flag hides a visible window, so it is shown again.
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
        // A changed row selection reaches the record through selectionChanged and
        // ListViewSelectItem. Rows without a record count as type 0.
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
    // Marks the close as a real exit, so "Close minimizes" does not apply; the confirmation can
    // still refuse it.
    ExitForReal = true;
    close();
}
