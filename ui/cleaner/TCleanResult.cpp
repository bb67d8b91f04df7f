/*
 * Runs the window of a search's detailed results. It has a list backed by CleanResultModel over
 * SearchResult->Results, and a side panel of selection, opening, removal, deletion and export
 * commands. It also shows the deletion-blocking light and a legend of group colours. Each row
 * carries a checked mark, which the list's callbacks, the bulk selections, the commands and the
 * status bar all read or set directly in TFileInfo. Commands that walk or reorder rows run inside
 * a CommandScope, and the command handlers return early while m_commandRunning is set. Deletions
 * that end after their command are swept from the list by a 250 ms timer, and the recycle-bin
 * option is read from an ini file on creation and written back on every close.
 */
#include "ui/cleaner/TCleanResult.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "engine/FileMask.h"
#include "engine/TDiskCleaner.h"
#include "engine/TFileInfo.h"
#include "engine/TFileSearcher.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/NameMapping.h"
#include "platform/ProgramLaunch.h"
#include "platform/WholeFileWriter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "ui/cleaner/CleanResultModel.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/ResultDeletion.h"
#include "ui/cleaner/ResultListView.h"
#include "ui/cleaner/SafetyImages.h"
#include "ui/cleaner/TExtension.h"
#include "ui/cleaner/TLockSelector.h"
#include "ui/shared/ColumnFitting.h"
#include "ui/shared/FirefoxInUse.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/MinimizeName.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/OpenFailure.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/ScrollingPanel.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/hh.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <vector>

// Set by the constructor and cleared by the destructor only when it still points at that window.
// QPointer also turns null on destruction.
QPointer<TCleanResult> CleanResult;

namespace {

// The side panel's least width, in font units.
constexpr int kPanelWidth = 150;
// The least widths of the list's columns in font units, in model column order. FitColumns indexes
// this by column, so the model may have at most five columns.
constexpr int kColumnWidths[] = {110, 150, 85, 80, 75};
// What the list keeps free beside its columns when they are fitted to it.
constexpr int kListReserve = 24;

// The default action of a menu is the one a double-click runs. The bold font makes it stand out in
// the menu.
void MakeDefaultItem(QMenu* menu, QAction* action)
{
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
    menu->setDefaultAction(action);
}

// The rule of the select-by-mask dialog, read from its controls by name.
TMaskSelectionRule MaskRuleOf(const QDialog& dialog)
{
    // A control missing from the dialog leaves its part of the rule at the fallback: path rule,
    // file rule and exclusion off, deselect-first on, and masks empty.
    TMaskSelectionRule rule;
    const auto checked = [&](const char* name, bool fallback) {
        const auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
        return box ? box->isChecked() : fallback;
    };
    const auto text = [&](const char* name) {
        const auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(name));
        return box ? box->currentText() : QString();
    };
    rule.PathRule = checked("cbPathRule", false);
    rule.PathMask = text("cbPathMaskSelector");
    rule.FileRule = checked("cbFileRule", false);
    rule.FileMask = text("cbFileMaskSelector");
    rule.DeselectFirst = checked("cbDeselectSelection", true);
    rule.Exclude = checked("cbExcludeMask", false);
    return rule;
}

// The texts of a column that may be its widest: those of the most
// characters (lengths by row), which the widest text is measured among.
std::vector<QString> LongestTexts(const TFileInfo& rows, const int* lengths, int count, int column)
{
    // Only the rows LongestTextRows picks by character count are turned into cell text. The pixel
    // width is then measured among these few texts rather than all rows.
    std::vector<QString> texts;
    for (const int row : LongestTextRows(count, [&](int row) { return lengths[row]; })) {
        texts.push_back(ResultCellText(*rows.Items(row), column));
    }
    return texts;
}

} // namespace

// Marks the window busy for the length of one command that walks the rows:
// the other commands, the list's input and closing wait for it. A walk that
// nobody stops pumps with the input held, so the keys and clicks given
// meanwhile come in order after it; the deletion lets them through for its
// progress box, and the window refuses its own commands until it ends.
class TCleanResult::CommandScope
{
public:
    // The lock state is read before locking, so the destructor restores what it found. A scope
    // opened while the list was already locked leaves it locked. The members are set in
    // declaration order, so m_list is bound before locked() is read through it.
    explicit CommandScope(TCleanResult& window)
        : m_running(window.m_commandRunning), m_list(*window.ListView1), m_listWasLocked(m_list.locked())
    {
        m_list.setLocked(true);
    }
    ~CommandScope() { m_list.setLocked(m_listWasLocked); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    // Marks the window busy for the scope's lifetime. Because it is the first member, it is the
    // last one destroyed, after the list's lock has been restored.
    const platform::ReentryGuard m_running;
    ResultListView& m_list;
    bool m_listWasLocked;
};

TCleanResult::TCleanResult(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    // Set first, so the global handle points at this window even while it is still being built.
    CleanResult = this;
    setObjectName(QStringLiteral("CleanResult"));
    setWindowTitle(QStringLiteral("Quorvelle - [DiskCleaner] - Podrobné výsledky hledání"));
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // buildMenus comes after buildWindow. The context-menu lambda only reads PopupMenu1 when a
    // menu is asked for, which is after construction.
    buildWindow();
    buildMenus();
    sdExport.title = QStringLiteral("Export do souboru");
    sdExport.filter = ExportFilter;
    sdExport.filterIndex = efHtml;
    sdExport.overwritePrompt = true;
    sdExport.pathMustExist = true;

    // FormCreate.
    ReadINIs();
    ColumnSortDescending = true;
    cbOpenFileAfterExport->setChecked(true);
    // With no sort column, the first header click always sorts ascending, whatever
    // ColumnSortDescending holds; see ListView1ColumnClick.
    SortColumn = -1;

    // The timer is only started by a deletion that leaves late deletions, and it stops itself once
    // none remain.
    m_lateDeletions = new QTimer(this);
    m_lateDeletions->setInterval(250);
    connect(m_lateDeletions, &QTimer::timeout, this, &TCleanResult::SettleLateDeletions);
}

void TCleanResult::SettleLateDeletions()
{
    TFileInfo* rows = list();
    // Stops polling when there is no list or nothing is pending.
    if (!rows || !SearchResult->HasLateDeletions()) {
        m_lateDeletions->stop();
        return;
    }
    // While a command or bulk selection runs, the rows must not change under it. The timer keeps
    // running and tries again on its next tick.
    if (m_commandRunning || Busy) {
        return; // at the next look
    }
    // Only when rows were removed does the view change. The model is told the rows were replaced,
    // the shift-selection anchor is dropped because row numbers moved, and the status bar is
    // recounted.
    if (RemoveLateDeletedRows(*SearchResult, SearchMode == rmTwins) > 0) {
        m_model->rowsReplaced();
        ListView1->setAnchorRow(-1);
        FillStatusBar();
    }
}

TCleanResult::~TCleanResult()
{
    if (CleanResult == this) {
        CleanResult = nullptr;
    }
}

void TCleanResult::buildWindow()
{
    PanelTop = new QLabel(QStringLiteral("Nalezené soubory a {skupiny} dle zadaných parametrů hledání"), this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFrameShape(QFrame::StyledPanel);
    PanelTop->setContentsMargins(6, 3, 6, 3);

    m_model = new CleanResultModel(this);
    // The colour is read each time the model asks, so a changed setting applies without rebuilding
    // the model.
    m_model->setTwinsBackground([] { return settings().colour(Setting::ColorTwinsBg); });
    m_listHolder = new QWidget(this);
    ListView1 = new ResultListView(m_listHolder);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_model);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list view calls back to mark one row, to mark a range of rows, and to clear all marks.
    // Clearing passes row -1, which ListView1SelectItem treats as unchecking every row.
    ListView1->setMarks({
        [this](int row, bool marked) { ListView1SelectItem(row, marked); },
        [this](int first, int last, bool marked) { ListView1DataStateChange(first, last, marked); },
        [this] { ListView1SelectItem(-1, false); },
    });
    auto* holderLayout = new QVBoxLayout(m_listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(ListView1);
    // The fitter keeps kListReserve pixels free beside the columns when it fits them to the list.
    m_columnFitter = new ColumnFitter(ListView1, kListReserve);

    const FontUnits u(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    const auto button = [panel](QPushButton*& target, const char* name, const QString& caption) {
        target = new QPushButton(caption, panel);
        target->setObjectName(QString::fromLatin1(name));
        // With auto-default off, a panel button does not become the dialog's default button when
        // it gets the focus.
        target->setAutoDefault(false);
    };
    const auto arrow = [panel, &u](QToolButton*& target, const char* name) {
        target = new QToolButton(panel);
        target->setObjectName(QString::fromLatin1(name));
        target->setArrowType(Qt::DownArrow);
        target->setFixedWidth(u.arrowButtonWidth());
    };
    button(btnVybrat, "btnVybrat", QStringLiteral("&Vybrat"));
    arrow(sbVybratDropdown, "sbVybratDropdown");
    button(btnOtevrit, "btnOtevrit", QStringLiteral("Otevřít"));
    arrow(sbOtevritDropDown, "sbOtevritDropDown");
    button(BitBtn5, "BitBtn5", QStringLiteral("Odebrat ze seznamu"));

    GroupBox1 = new QGroupBox(QStringLiteral("Mazání vybraných"), panel);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Button3 = new QPushButton(QStringLiteral("Smazat z disku"), GroupBox1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    cbMazatDoKose = new QCheckBox(QStringLiteral("mazat do koše"), GroupBox1);
    cbMazatDoKose->setObjectName(QStringLiteral("cbMazatDoKose"));
    cbOdstranitRO = new QCheckBox(QStringLiteral("odstranit atribut RO"), GroupBox1);
    cbOdstranitRO->setObjectName(QStringLiteral("cbOdstranitRO"));
    auto* deleteLayout = new QVBoxLayout(GroupBox1);
    deleteLayout->setContentsMargins(3, 2, 2, 2);
    deleteLayout->setSpacing(2);
    deleteLayout->addWidget(Button3);
    deleteLayout->addWidget(cbMazatDoKose);
    deleteLayout->addWidget(cbOdstranitRO);

    GroupBox2 = new QGroupBox(QStringLiteral("Export výsledků"), panel);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    BitBtn1 = new QPushButton(QStringLiteral("Uložit do souboru..."), GroupBox2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setToolTip(QStringLiteral("Export zobrazených výsledků do souboru"));
    cbOpenFileAfterExport = new QCheckBox(QStringLiteral("Otevřít soubor"), GroupBox2);
    cbOpenFileAfterExport->setObjectName(QStringLiteral("cbOpenFileAfterExport"));
    auto* exportLayout = new QVBoxLayout(GroupBox2);
    exportLayout->setContentsMargins(3, 2, 2, 2);
    exportLayout->setSpacing(2);
    exportLayout->addWidget(BitBtn1);
    exportLayout->addWidget(cbOpenFileAfterExport);

    Gauge1 = new QProgressBar(panel);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(u.y(12));
    // A range of 0 to 1 rather than 0 to 0 keeps the idle gauge from showing as a busy indicator.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);

    QFont bold = font();
    bold.setBold(true);
    Panel5 = new QFrame(panel);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    Label2 = new QLabel(QStringLiteral("Mazání souborů"), Panel5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    imSafetyLight = new QLabel(Panel5);
    imSafetyLight->setObjectName(QStringLiteral("imSafetyLight"));
    // Matches the 30 by 34 pixmaps that SafetyImage draws.
    imSafetyLight->setFixedSize(30, 34);
    lbSafetyLight = new QLabel(Panel5);
    lbSafetyLight->setObjectName(QStringLiteral("lbSafetyLight"));
    Button1 = new QPushButton(QStringLiteral("Změnit..."), Panel5);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto* safetyLayout = new QHBoxLayout;
    safetyLayout->addWidget(imSafetyLight);
    auto* safetyRight = new QVBoxLayout;
    safetyRight->addWidget(lbSafetyLight);
    safetyRight->addWidget(Button1);
    safetyLayout->addLayout(safetyRight, 1);
    auto* blockLayout = new QVBoxLayout(Panel5);
    blockLayout->setContentsMargins(6, 4, 6, 4);
    blockLayout->setSpacing(2);
    blockLayout->addWidget(Label2);
    blockLayout->addLayout(safetyLayout);

    Panel7 = new QLabel(QStringLiteral("Legenda"), panel);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFont(bold);
    Panel7->setFrameShape(QFrame::StyledPanel);
    Panel7->setAlignment(Qt::AlignCenter);
    sbLegenda = new QScrollArea(panel);
    sbLegenda->setObjectName(QStringLiteral("sbLegenda"));
    // The legend box is not resized by the scroll area. DisplayLegend sets its size by hand to the
    // height of its items.
    sbLegenda->setWidgetResizable(false);
    sbLegenda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_legendBox = new QWidget;
    m_legendBox->setObjectName(QStringLiteral("LegendBox"));
    m_legendBox->resize(u.x(kPanelWidth) - 24, 4);
    sbLegenda->setWidget(m_legendBox);

    button(BitBtn2, "BitBtn2", QStringLiteral("Zavřít"));
    button(BitBtn8, "BitBtn8", QStringLiteral("&Nápověda"));

    const auto withArrow = [](QPushButton* main, QToolButton* side) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(main, 1);
        row->addWidget(side);
        return row;
    };
    // The buttons at the top and the bottom stay; on a short screen what lies
    // between them scrolls.
    auto* between = new QWidget(panel);
    between->setObjectName(QStringLiteral("PanelMiddle"));
    auto* betweenLayout = new QVBoxLayout(between);
    betweenLayout->setContentsMargins(0, 0, 0, 0);
    betweenLayout->setSpacing(4);
    betweenLayout->addWidget(BitBtn5);
    betweenLayout->addWidget(GroupBox1);
    betweenLayout->addWidget(GroupBox2);
    betweenLayout->addWidget(Gauge1);
    betweenLayout->addWidget(Panel5);
    betweenLayout->addWidget(Panel7);
    betweenLayout->addWidget(sbLegenda, 1);
    // The middle part scrolls downwards when the window is too short for it.
    ScrollWhenShort(between, ScrollingPanel::Scrolling::Down);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(4);
    panelLayout->addLayout(withArrow(btnVybrat, sbVybratDropdown));
    panelLayout->addLayout(withArrow(btnOtevrit, sbOtevritDropDown));
    panelLayout->addWidget(between, 1);
    panelLayout->addWidget(BitBtn2);
    panelLayout->addWidget(BitBtn8);

    // The panel is as wide as its widest control; the status panels hold a
    // row count and a size of six digits each.
    panel->setFixedWidth(std::max(u.x(kPanelWidth), panelLayout->sizeHint().width()));
    // The widest expected status text, for six-digit counts: 888888 items of 888888 MiB. The
    // second status panel is at least this wide plus padding.
    const QString selectedSample = SelectedItemsText(888888, 888888LL * 1048576);
    StatusBar1 = new StatusBarPanels({{u.x(150), Qt::AlignLeft},
                                      {std::max(u.x(210), u.textWidth(selectedSample) + u.x(12)), Qt::AlignLeft},
                                      {u.x(50), Qt::AlignLeft}},
                                     this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    middle->addWidget(m_listHolder, 1);
    middle->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(PanelTop);
    layout->addLayout(middle, 1);
    layout->addWidget(StatusBar1);
    setMinimumSize(u.x(450), u.y(300));
    // The starting size is the design size in font units, unless the layout asks for more.
    resize(std::max(u.x(728), layout->sizeHint().width()), std::max(u.y(541), layout->sizeHint().height()));

    connect(btnVybrat, &QPushButton::clicked, this, &TCleanResult::SelectAllClick);
    connect(sbVybratDropdown, &QToolButton::clicked, this, [this] { sbVybratDropdownClick(sbVybratDropdown); });
    connect(btnOtevrit, &QPushButton::clicked, this, &TCleanResult::OpenShell);
    connect(sbOtevritDropDown, &QToolButton::clicked, this, [this] { sbVybratDropdownClick(sbOtevritDropDown); });
    connect(BitBtn5, &QPushButton::clicked, this, &TCleanResult::BitBtn5Click);
    connect(Button3, &QPushButton::clicked, this, &TCleanResult::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TCleanResult::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TCleanResult::BitBtn2Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TCleanResult::BitBtn8Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TCleanResult::BitBtn1Click);
    connect(ListView1, &ResultListView::selectionEdited, this, &TCleanResult::FillStatusBar);
    connect(ListView1, &ResultListView::rowDoubleClicked, this, &TCleanResult::OpenShell);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TCleanResult::ListView1ColumnClick);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // No context menu while a command runs, so no command can start from it.
        if (!m_commandRunning) {
            PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos));
        }
    });
}

void TCleanResult::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pmSmazat = newAction(this, "pmSmazat", QStringLiteral("Smazat vybrané soubory"), Qt::Key_Delete);
    pmOdebrat = newAction(this, "pmOdebrat", QStringLiteral("Odebrat (vyjmout) vybrané soubory ze seznamu"),
                          Qt::CTRL | Qt::Key_X);
    pmOtevritAsociovanym = newAction(this, "pmOtevritAsociovanym",
                                     QStringLiteral("Otevřít soubor asociovaným programem"), Qt::CTRL | Qt::Key_O);
    pmOtevritJakoText = newAction(this, "pmOtevritJakoText", QStringLiteral("Otevřít jako text"), Qt::CTRL | Qt::Key_T);
    pmOtevritSlozku =
        newAction(this, "pmOtevritSlozku", QStringLiteral("Otevřít složku souboru"), Qt::CTRL | Qt::Key_F);
    PopupMenu1->addActions({pmSmazat, pmOdebrat});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({pmOtevritAsociovanym, pmOtevritJakoText, pmOtevritSlozku});
    PopupMenu1->addSeparator();
    pmSeradit = PopupMenu1->addMenu(QStringLiteral("Seřadit"));
    pmSeradit->setObjectName(QStringLiteral("pmSeradit"));
    const char* const sortNames[] = {"pmSeraditSkupina", "pmSeraditNazev", "pmSeraditUmisteni", "pmSeraditVelikost",
                                     "pmSeraditZmena"};
    const QString sortCaptions[] = {QStringLiteral("Podle skupiny"), QStringLiteral("Podle názvu"),
                                    QStringLiteral("Podle umístění"), QStringLiteral("Podle velikosti"),
                                    QStringLiteral("Podle poslední změny")};
    // Each sort item carries its tag from 0 to 4 in its data. pmSeraditSkupinaClick turns the tag
    // into a column and a direction through SortChoiceOfMenuTag.
    for (int tag = 0; tag < 5; ++tag) {
        QAction* item = newAction(this, sortNames[tag], sortCaptions[tag]);
        item->setData(tag);
        pmSeradit->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { pmSeraditSkupinaClick(tag); });
    }
    PopupMenu1->addSeparator();
    pmVyber = PopupMenu1->addMenu(QStringLiteral("Výběr"));
    pmVyber->setObjectName(QStringLiteral("pmVyber"));
    pmVyberVsechny = newAction(this, "pmVyberVsechny", QStringLiteral("Vyber &všechny"), Qt::CTRL | Qt::Key_A);
    pmVyberMaska = newAction(this, "pmVyberMaska", QStringLiteral("Vyber podle masky"), Qt::CTRL | Qt::Key_M);
    PMZeroesM = newAction(this, "PMZeroesM", QStringLiteral("Vyber soubory s nulovou délkou"), Qt::CTRL | Qt::Key_0);
    pmVyberSlozku = newAction(this, "pmVyberSlozku", QStringLiteral("Vyber celou složku"));
    pmZrusVyber = newAction(this, "pmZrusVyber", QStringLiteral("Zruš výběr"), Qt::CTRL | Qt::Key_N);
    pmInvertujVyber = newAction(this, "pmInvertujVyber", QStringLiteral("Invertuj výběr"), Qt::CTRL | Qt::Key_I);
    pmVyber->addActions({pmVyberVsechny, pmVyberMaska, PMZeroesM, pmVyberSlozku, pmZrusVyber, pmInvertujVyber});

    // The shortcuts work wherever the focus is in the window.
    for (QAction* action : {pmSmazat, pmOdebrat, pmOtevritAsociovanym, pmOtevritJakoText, pmOtevritSlozku,
                            pmVyberVsechny, pmVyberMaska, PMZeroesM, pmZrusVyber, pmInvertujVyber}) {
        // Adding the actions to the window makes their shortcuts work while the menu is closed.
        // pmVyberSlozku is left out, as it has no shortcut.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    pm2SelectAll = newAction(this, "pm2SelectAll", QStringLiteral("Vybrat &všechny soubory"));
    pm2Deselect = newAction(this, "pm2Deselect", QStringLiteral("&Zrušit výběr"));
    pm2Invert = newAction(this, "pm2Invert", QStringLiteral("&Invertovat výběr"));
    pm2SelectFolder = newAction(this, "pm2SelectFolder", QStringLiteral("Vybrat celou složku"));
    pm2Zeroes = newAction(this, "pm2Zeroes", QStringLiteral("Vybrat soubory s nulovou délkou"));
    pm2ByMask = newAction(this, "pm2ByMask", QStringLiteral("Vybrat podle &masky"));
    pm2->addActions({pm2SelectAll, pm2Deselect, pm2Invert});
    pm2->addSeparator();
    pm2->addActions({pm2SelectFolder, pm2Zeroes});
    pm2->addSeparator();
    pm2->addAction(pm2ByMask);
    MakeDefaultItem(pm2, pm2SelectAll);

    pm3 = new QMenu(this);
    pm3->setObjectName(QStringLiteral("pm3"));
    pm3OpenShell = newAction(this, "pm3OpenShell", QStringLiteral("&Otevřít asociovaným programem"));
    pm3OpenText = newAction(this, "pm3OpenText", QStringLiteral("Otevřít jako &text"));
    // Shows the shortcut of the context menu's item, which carries it.
    pm3OpenFolder = newAction(this, "pm3OpenFolder", QStringLiteral("Otevřít složku souboru"));
    // A widget-context shortcut fires only inside the menu itself. Ctrl+F is shown on this item,
    // but outside the menu it reaches only pmOtevritSlozku, so the two actions never compete for
    // the key.
    pm3OpenFolder->setShortcut(Qt::CTRL | Qt::Key_F);
    pm3OpenFolder->setShortcutContext(Qt::WidgetShortcut);
    pm3->addActions({pm3OpenShell, pm3OpenText});
    pm3->addSeparator();
    pm3->addAction(pm3OpenFolder);
    MakeDefaultItem(pm3, pm3OpenShell);

    // Each context-menu item and its drop-down twin share one handler.
    const auto bind = [this](std::initializer_list<QAction*> actions, void (TCleanResult::*handler)()) {
        for (QAction* action : actions) {
            connect(action, &QAction::triggered, this, handler);
        }
    };
    bind({pmSmazat}, &TCleanResult::Button3Click);
    bind({pmOdebrat}, &TCleanResult::BitBtn5Click);
    bind({pmOtevritAsociovanym, pm3OpenShell}, &TCleanResult::OpenShell);
    bind({pmOtevritJakoText, pm3OpenText}, &TCleanResult::pm3OpenTextClick);
    bind({pmOtevritSlozku, pm3OpenFolder}, &TCleanResult::pm3OpenFolderClick);
    bind({pmVyberVsechny, pm2SelectAll}, &TCleanResult::SelectAllClick);
    bind({pmZrusVyber, pm2Deselect}, &TCleanResult::DeselectAllClick);
    bind({pmInvertujVyber, pm2Invert}, &TCleanResult::InvertSelectionClick);
    bind({pmVyberSlozku, pm2SelectFolder}, &TCleanResult::pm2SelectFolderClick);
    bind({PMZeroesM, pm2Zeroes}, &TCleanResult::PMZeroesMClick);
    bind({pmVyberMaska, pm2ByMask}, &TCleanResult::SelectByExtClick);
}

TFileInfo* TCleanResult::list() const
{
    // Null when no search result is attached. Every command checks this before touching rows.
    return SearchResult ? &SearchResult->Results : nullptr;
}

const TFileInfoItem* TCleanResult::firstSelectedRow() const
{
    const TFileInfo* rows = list();
    if (!rows) {
        return nullptr;
    }
    // The first checked row in list order, not the view's current row. The open commands and the
    // status bar go by this row.
    const int index = FirstCheckedRow(*rows);
    return index >= 0 ? rows->Items(index) : nullptr;
}

TColor TCleanResult::nonDeletedColor() const
{
    return settings().colour(Setting::ColorNonDeletedBg);
}

// ---------------------------------------------------------------------------
// Showing, closing and settings

void TCleanResult::FormShow()
{
    CenterOnScreen(this);
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
    // Clears a busy state that a previous showing may have left set.
    Busy = false;
    m_listHolder->setVisible(true);
    ListView1->setEnabled(true);
    ListView1->setVisible(true);
    cbOdstranitRO->setChecked(settings().flag(Setting::DestroyReadOnly));
    // In twins mode the column clicks and the sort menu are disabled. ListView1ColumnClick and
    // pmSeraditSkupinaClick refuse that mode as well.
    const bool columnClicks = SearchMode != rmTwins;
    ListView1->horizontalHeader()->setSectionsClickable(columnClicks);
    pmSeradit->setEnabled(columnClicks);
    pmSeradit->menuAction()->setEnabled(columnClicks);

    // The model must have its source before FitColumns, which reads its columns and header texts.
    m_model->setSource(list(), SearchMode);
    FitColumns();
    ListView1->setAnchorRow(-1);
    ListView1->setFocus();
    // The model's row count catches up with the rows before any selection is made.
    m_model->syncRowCount();
    if (settings().flag(Setting::AutoSelectResults)) {
        SelectAllClick();
    }
    // Fits the columns to the list now, as no resize event may follow the showing.
    FormResize();
    FillStatusBar();
    DisplayLegend();
}

void TCleanResult::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}

void TCleanResult::done(int result)
{
    // Every way of closing, OK or Cancel, writes the recycle-bin option back.
    WriteINIs();
    QDialog::done(result);
}

void TCleanResult::reject()
{
    // Escape goes through the same confirmation as the close button.
    BitBtn2Click();
}

void TCleanResult::closeEvent(QCloseEvent* event)
{
    // The frame's close button asks nothing; a running walk must end first.
    if (m_commandRunning) {
        event->ignore();
        return;
    }
    // Unlike BitBtn2Click, closing from the frame asks no question even when rows are listed.
    done(mrCancel);
    event->accept();
}

void TCleanResult::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TCleanResult::FormResize()
{
    // With "Resize columns" on the folder column takes the list's free width;
    // where the list is too narrow for the names and folders, they give way
    // to the figures (ColumnFitter).
    if (!m_columnFitter) {
        return;
    }
    // The setting is read again on every resize, so a change takes effect at the next resize.
    m_columnFitter->setEnabled(settings().flag(Setting::ResizeColumns));
    m_columnFitter->fit();
}

void TCleanResult::FitColumns()
{
    // Each column as wide as its caption and its widest text, and at least
    // its width of the original layout: names and folders measured, sizes
    // up to a hundred gigabytes, dates, and eight hexadecimal digits.
    const FontUnits u(ListView1);
    const QHeaderView* header = ListView1->horizontalHeader();
    // The caption padding is the header margin on both sides, plus room for the sort indicator,
    // plus 8 pixels.
    const int captionPadding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                               header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 8;
    const QFontMetrics captionMetrics(header->font());
    std::vector<QString> names;
    std::vector<QString> folders;
    if (const TFileInfo* rows = list()) {
        ResultTextLengths lengths;
        {
            // A million rows are read on worker threads; the window's
            // commands wait meanwhile, as the rows must stay as they are.
            const CommandScope scope(*this);
            // The input is held while pumping, so keys and clicks given meanwhile arrive after the
            // measuring.
            platform::PumpThrottle pump(platform::kWindowSliceMs, platform::PumpInput::Hold);
            lengths = MeasureResultTexts(*rows, [&] { pump.pump(); });
        }
        names = LongestTexts(*rows, lengths.Names.get(), lengths.Rows, rcName);
        folders = LongestTexts(*rows, lengths.Folders.get(), lengths.Rows, rcFolder);
    }
    // Fitted to the list, the figures' columns take no more than their
    // captions and texts need: the largest size of the list, dates, checksums.
    qint64 largest = 0;
    if (const TFileInfo* rows = list()) {
        for (int i = 0; i < rows->Count(); ++i) {
            largest = std::max(largest, rows->Items(i)->Size);
        }
    }
    std::vector<ColumnWish> wishes;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int caption =
            captionMetrics.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + captionPadding;
        // Each column is at least its design width in font units, and never narrower than its
        // caption.
        int width = std::max(u.x(kColumnWidths[column]), caption);
        int needed = caption;
        switch (column) {
        case rcName:
            width = std::max(width, u.widestText(names));
            break;
        case rcFolder:
            width = std::max(width, u.widestText(folders));
            break;
        case rcSize:
            // The full width allows for a size of 88888888888 bytes, while the needed width allows
            // only for the largest size in the list.
            width = std::max(width, u.textWidth(FormatFloat(QStringLiteral("0,"), 88888888888.0)) + u.CellPadding);
            needed = std::max(needed, u.textWidth(FormatFloat(QStringLiteral("0,"), double(largest))) + u.CellPadding);
            break;
        case rcDate:
            width = std::max(width, u.textWidth(ShortDateText(QDate(2028, 12, 28))) + u.CellPadding);
            needed = std::max(needed, u.textWidth(ShortDateText(QDate(2028, 12, 28))) + u.CellPadding);
            break;
        default:
            // Any other column is measured against a dollar sign and eight hexadecimal digits.
            width = std::max(width, u.textWidth(QStringLiteral("$DDDDDDDD")) + u.CellPadding);
            needed = std::max(needed, u.textWidth(QStringLiteral("$DDDDDDDD")) + u.CellPadding);
            break;
        }
        ListView1->setColumnWidth(column, width);
        const bool name = column == rcName || column == rcFolder;
        // The name and folder columns wish for their measured width and may shrink to
        // leastNameWidth. The figure columns wish for, and keep, only the width they need.
        wishes.push_back(
            {name ? width : needed, name, name ? ColumnFitter::leastNameWidth(ListView1, column) : needed});
    }
    m_columnFitter->setEnabled(settings().flag(Setting::ResizeColumns));
    m_columnFitter->setWishes(std::move(wishes));
    // Called last, once the fitter holds the new wishes.
    m_columnFitter->keepRoomIn(this);
}

// What "mossbrin.ini" held when a result window last read or saved it: a
// window that did not change the option leaves another running copy's value.
static IniBaseline& recycleOptionBaseline()
{
    // A function-local static, built on first use and shared by every result window in the
    // process, both when reading and when writing.
    static IniBaseline baseline;
    return baseline;
}

void TCleanResult::ReadINIs()
{
    const std::unique_ptr<TIniFile> ini = OpenIniAt(platform::windowsDirectory() + QStringLiteral("\\mossbrin.ini"));
    ini->Track(recycleOptionBaseline());
    // A missing key reads as true, so deleting to the recycle bin is on by default.
    cbMazatDoKose->setChecked(
        ini->ReadBool(QStringLiteral("DiskCleaner"), QStringLiteral("Delete to recycle bin"), true));
}

void TCleanResult::WriteINIs()
{
    // The file is written and synced on a worker: on a busy disk that takes
    // longer than the window may pause. The window's commands and closing
    // wait meanwhile.
    const bool toRecycleBin = cbMazatDoKose->isChecked();
    // Stays false unless UpdateFile reports success.
    bool saved = false;
    {
        const CommandScope busy(*this);
        platform::runPumping(
            [&saved, toRecycleBin] {
                const std::unique_ptr<TIniFile> ini =
                    OpenIniAt(platform::windowsDirectory() + QStringLiteral("\\mossbrin.ini"));
                ini->Track(recycleOptionBaseline());
                ini->WriteBool(QStringLiteral("DiskCleaner"), QStringLiteral("Delete to recycle bin"), toRecycleBin);
                saved = ini->UpdateFile();
            },
            platform::PumpInput::Hold);
    }
    // A failed write must not keep the window from closing.
    if (!saved) {
        ShowSettingsNotSaved(this, QStringLiteral("mossbrin.ini"));
    }
}

void TCleanResult::BitBtn2Click()
{
    // No closing while a command runs, as its scope still holds the rows.
    if (m_commandRunning) {
        return;
    }
    const TFileInfo* rows = list();
    // Asks only when rows are listed. An empty or missing list closes at once.
    if (rows && rows->Count() > 0 &&
        platform::messageBox(this, QStringLiteral("Opravdu chcete odejít?"), QStringLiteral("Potvrzení..."),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    done(mrCancel);
}

void TCleanResult::BitBtn8Click()
{
    ShowHelpTopicOrSay(this, QStringLiteral("vostrel/resulttrash.htm"));
}

void TCleanResult::sbVybratDropdownClick(QToolButton* Sender)
{
    if (m_commandRunning) {
        return;
    }
    // The open arrow shows pm3, and any other sender shows pm2. The menu pops up at the mouse, not
    // at the button.
    QMenu* menu = Sender == sbOtevritDropDown ? pm3 : pm2;
    menu->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------
// Blocking level and legend

void TCleanResult::SetSafetyLevel(quint8 Level)
{
    // The captions are indexed by level, while the images run the other way. Level 0 shows the
    // green lamp 2, and level 2, the blocked level, shows the red lamp 0.
    static const char* const captions[] = {"Bez omezení", "Střední omezení", "Blokováno"};
    static const int images[] = {2, 1, 0};
    // A level above 2 is still stored, but the light and caption keep their last state.
    if (Level <= 2) {
        imSafetyLight->setPixmap(SafetyImage(images[Level]));
        lbSafetyLight->setText(QString::fromUtf8(captions[Level]));
        // Painted at once, without waiting for the event loop.
        imSafetyLight->repaint();
    }
    SafetyLevel = Level;
}

void TCleanResult::Button1Click()
{
    if (m_commandRunning) {
        return;
    }
    TLockSelector selector(this);
    // Level 0 shows as "off", and any other level, including 1, shows as "on". OK then stores 2 or
    // 0, so level 1 becomes one of those.
    if (SafetyLevel == 0) {
        selector.rbOmezeniVypnuto->setChecked(true);
    } else {
        selector.rbOmezeniZapnuto->setChecked(true);
    }
    if (selector.exec() == mrOk) {
        SetSafetyLevel(selector.rbOmezeniZapnuto->isChecked() ? 2 : 0);
    }
}

void TCleanResult::DisplayLegend()
{
    // Deletes the labels and swatches of the previous legend before laying out a new one.
    qDeleteAll(m_legendBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    Panel7->setVisible(SearchMode == rmJunk);
    // The first item sits 2 pixels below the top. Each AddLegendItem moves LegendTop below the
    // item it adds.
    LegendTop = 2;
    if (SearchMode == rmJunk && SearchResult) {
        for (int i = 0; i < SearchResult->IncludeGroups.GetCount(); ++i) {
            const TMaskItem* group = SearchResult->IncludeGroups.GetItem(i);
            // Only enabled groups appear, in the group order of the search.
            if (group->Enabled) {
                AddLegendItem(group->Name, group->Color);
            }
        }
        if (SearchResult->FindEmptyFiles) {
            AddLegendItem(QStringLiteral("Soubory s nulovou délkou"), clWindowText);
        }
        // The temporary-folder and extra-folder entries exist only when the result is a
        // TDiskCleaner, and only for the parts of the search it included.
        if (const auto* cleaner = dynamic_cast<const TDiskCleaner*>(SearchResult)) {
            if (cleaner->Include & ciTemp) {
                AddLegendItem(SpecialGroupNames[gidTempDir], SpecialGroupColors[gidTempDir]);
            }
            if (cleaner->Include & ciCustomDirs) {
                AddLegendItem(SpecialGroupNames[gidCustomDir], SpecialGroupColors[gidCustomDir]);
            }
        }
    }
    // The box gets exactly the legend's height, so the scroll area scrolls only when the items
    // need it.
    m_legendBox->resize(sbLegenda->viewport()->width(), LegendTop);
}

void TCleanResult::AddLegendItem(const QString& Name, TColor Color)
{
    // A long group name wraps onto more lines within the legend's width.
    auto* label = new QLabel(Name, m_legendBox);
    // The panel's width less the legend's frame and scroll bar, and the scroll
    // bar of the panel's middle part when that scrolls.
    const QWidget* panel = findChild<QWidget*>(QStringLiteral("Panel2"));
    // Worked example: a panel minimum of 200 pixels, a 1-pixel frame and 16-pixel scroll bars give
    // 200 - 2 - 32 - 20 = 146 pixels. The result never drops below 40. The panel's fixed width set
    // in buildWindow is also its minimum width.
    const int width = std::max((panel ? panel->minimumWidth() : 0) - 2 * sbLegenda->frameWidth() -
                                   2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 20,
                               40);
    label->setWordWrap(true);
    // The height is taken for the wrapped text at this width, so a long name takes as many lines
    // as it needs.
    label->setFixedSize(width, label->heightForWidth(width));
    // Starts at x 16, leaving room for the 10-pixel swatch at x 4.
    label->move(16, LegendTop);
    label->show();
    ++LegendCount;
    auto* shape = new QFrame(m_legendBox);
    shape->setObjectName(QStringLiteral("Label%1").arg(LegendCount));
    // The swatch is one pixel inside the label's top and bottom, and at least 1 pixel high.
    shape->setGeometry(4, LegendTop + 1, 10, std::max(label->height() - 2, 1));
    shape->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border: 1px solid %1; }").arg(ResultColor(Color).name()));
    shape->show();
    // The next item starts 2 pixels below this one.
    LegendTop += label->height() + 2;
}

// ---------------------------------------------------------------------------
// Status bar and selection

void TCleanResult::FillStatusBar()
{
    // The row count is synced even while busy, so the model never lags behind the rows.
    m_model->syncRowCount();
    // While a walk runs, the controls and texts keep their state until FillStatusBar is called
    // again at its end.
    if (Busy) {
        return;
    }
    const TFileInfo* rows = list();
    const bool any = rows && rows->Count() > 0;
    const bool selected = rows && rows->CheckedCount() > 0;
    // The selection commands need any rows, while opening, removal and deletion need at least one
    // checked row.
    btnVybrat->setEnabled(any);
    sbVybratDropdown->setEnabled(any);
    for (QWidget* control : std::initializer_list<QWidget*>{btnOtevrit, sbOtevritDropDown, BitBtn5, Button3,
                                                            cbMazatDoKose, cbOdstranitRO}) {
        control->setEnabled(selected);
    }
    StatusBar1->setPanelText(0, FirstSelectedText(firstSelectedRow()));
    if (rows) {
        // With no list, the second and third panels keep their previous texts.
        StatusBar1->setPanelText(1, SelectedItemsText(*rows));
        StatusBar1->setPanelText(2, TotalItemsText(*rows));
    }
    Gauge1->setValue(0);
}

void TCleanResult::ListView1SelectItem(int Row, bool Selected)
{
    TFileInfo* rows = list();
    if (!rows) {
        return;
    }
    // Row -1 comes from the list's clear-all callback. Any other row outside the list is ignored.
    if (Row < 0) {
        rows->UncheckAll();
    } else if (Row < rows->Count()) {
        rows->Items(Row)->SetChecked(Selected);
    }
}

void TCleanResult::ListView1DataStateChange(int StartIndex, int EndIndex, bool Selected)
{
    TFileInfo* rows = list();
    if (!rows) {
        return;
    }
    // The range is clamped to the list. For example, 3 to 99 on 10 rows marks rows 3 to 9, and a
    // start above the end marks nothing.
    for (int i = std::max(StartIndex, 0); i <= EndIndex && i < rows->Count(); ++i) {
        rows->Items(i)->SetChecked(Selected);
    }
}

void TCleanResult::hideList()
{
    // The list is hidden during a bulk change, so it is not repainted for each row.
    ListView1->setVisible(false);
}

void TCleanResult::showList()
{
    ListView1->setVisible(true);
    // The model is told the marks changed, so the list repaints them all once.
    m_model->marksChanged();
    ListView1->setFocus();
}

void TCleanResult::setGaugeMax(int maximum)
{
    // A zero maximum would turn the gauge into a busy indicator.
    Gauge1->setRange(0, std::max(maximum, 1));
    Gauge1->setValue(0);
}

void TCleanResult::walkRows(int step, int gaugeMax, int gaugeDivisor, const std::function<void(TFileInfoItem&)>& visit)
{
    TFileInfo* rows = list();
    setGaugeMax(gaugeMax);
    const int count = rows->Count();
    for (int i = 0; i < count; ++i) {
        // Every step rows, the gauge moves to i / gaugeDivisor and held events are pumped. With
        // step 250, divisor 250 and 1000 rows, the gauge goes 0, 1, 2, 3 out of a maximum of 4.
        if (i % step == 0) {
            Gauge1->setValue(i / gaugeDivisor);
            platform::processMessages(platform::PumpInput::Hold);
        }
        visit(*rows->Items(i));
    }
}

void TCleanResult::bulkSelect(bool busy, int step, int gaugeMax, int gaugeDivisor,
                              const std::function<bool(const TFileInfoItem&)>& selected)
{
    const CommandScope scope(*this);
    // Busy makes FillStatusBar and SettleLateDeletions wait while the walk pumps events. The
    // folder selection passes false.
    Busy = busy;
    hideList();
    walkRows(step, gaugeMax, gaugeDivisor, [&](TFileInfoItem& row) { row.SetChecked(selected(row)); });
    showList();
    Busy = false;
    FillStatusBar();
}

void TCleanResult::SelectAllClick()
{
    if (!m_commandRunning && list()) {
        // Every row is marked. The gauge advances by row count every 500 rows.
        bulkSelect(true, 500, list()->Count(), 1, [](const TFileInfoItem&) { return true; });
    }
}

void TCleanResult::DeselectAllClick()
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows) {
        return;
    }
    // A single call unchecks all rows, so no walk, gauge or scope is needed.
    hideList();
    rows->UncheckAll();
    showList();
    FillStatusBar();
}

void TCleanResult::InvertSelectionClick()
{
    if (!m_commandRunning && list()) {
        // Each row's mark is flipped; the gauge counts in units of 250 rows.
        bulkSelect(true, 250, list()->Count() / 250, 250, [](const TFileInfoItem& row) { return !row.Checked(); });
    }
}

void TCleanResult::PMZeroesMClick()
{
    if (!m_commandRunning && list()) {
        // The zero-length files are checked, and every other row is unchecked.
        bulkSelect(true, 250, list()->Count() / 250, 250, IsZeroLengthFile);
    }
}

void TCleanResult::pm2SelectFolderClick()
{
    const TFileInfoItem* first = firstSelectedRow();
    if (m_commandRunning || !first) {
        return;
    }
    // The folder key is the first checked row's folder in ASCII lower case. Rows outside that
    // folder are unchecked, so the result replaces the selection.
    const QString key = AsciiLowerCase(first->Folder);
    bulkSelect(false, 250, list()->Count() - 1, 1, [&](const TFileInfoItem& row) { return IsInFolder(row, key); });
}

void TCleanResult::SelectByExtClick()
{
    if (m_commandRunning || !list()) {
        return;
    }
    // Busy is set before the dialog opens, so the status bar stays as it is while the dialog is
    // up.
    Busy = true;
    setGaugeMax(list()->Count() / 250);
    // With no dialog, or any answer but OK, Busy is cleared and the status restored.
    if (!Extension || Extension->exec() != mrOk) {
        Busy = false;
        FillStatusBar();
        return;
    }
    // The rule is read from the dialog's controls after it closes with OK. SelectByMask clears
    // Busy when it ends.
    SelectByMask(MaskRuleOf(*Extension));
}

void TCleanResult::SelectByMask(const TMaskSelectionRule& Rule)
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows) {
        return;
    }
    const CommandScope scope(*this);
    Busy = true;
    // With neither rule on, the dialog does not close with OK; nothing to do.
    if (Rule.PathRule || Rule.FileRule) {
        hideList();
        // Deselect-first clears every mark before the walk, so only the matches stay checked.
        if (Rule.DeselectFirst) {
            rows->UncheckAll();
        }
        // For an excluding rule, matching rows are unchecked instead of checked.
        const bool select = !Rule.Deselects();
        try {
            walkRows(250, rows->Count() / 250, 250, [&](TFileInfoItem& row) {
                if (Rule.Matches(row)) {
                    row.SetChecked(select);
                }
            });
        } catch (const EMaskException& error) {
            platform::messageBox(this, QString::fromUtf8(error.what()), QStringLiteral("Chyba"),
                                 platform::MB_OK | platform::MB_ICONERROR);
        }
        showList();
    }
    Busy = false;
    FillStatusBar();
}

// ---------------------------------------------------------------------------
// Sorting

void TCleanResult::afterSort()
{
    // The marks moved with their rows; the anchor of shift-selections did not.
    ListView1->setAnchorRow(-1);
    // The model is told the rows were reordered, so the view reads them in their new order.
    m_model->reordered();
    ListView1->viewport()->update();
}

void TCleanResult::sortRows(TFileInfo& rows, quint8 column, bool descending)
{
    // The order is found on a worker, which only reads the rows, while the
    // window takes its events (and paints the rows as they are); its
    // commands and the list's input wait. Then the rows are put in order here.
    std::vector<quint32> order;
    {
        const CommandScope busy(*this);
        platform::runPumping([&] { order = rows.SortedOrder(column, descending); }, platform::PumpInput::Hold);
    }
    // The order is applied on the GUI thread, after the scope has ended.
    rows.ApplyOrder(order, descending);
}

void TCleanResult::ListView1ColumnClick(int Column)
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows || SearchMode == rmTwins) {
        return;
    }
    // The same header toggles the direction, and a new header starts ascending. For example,
    // clicking column 1 gives ascending, column 1 again gives descending, and then column 3 gives
    // ascending.
    ColumnSortDescending = Column == SortColumn ? !ColumnSortDescending : false;
    const int sortColumn = SortColumnOfListColumn(Column);
    // A negative sort column means the list column has no sort. It is still recorded, and
    // afterSort still runs.
    if (sortColumn >= 0) {
        sortRows(*rows, static_cast<quint8>(sortColumn), ColumnSortDescending);
    }
    SortColumn = Column;
    afterSort();
}

void TCleanResult::pmSeraditSkupinaClick(int Tag)
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows || SearchMode == rmTwins) {
        return;
    }
    // The menu tag gives both the column and the direction.
    const TSortChoice choice = SortChoiceOfMenuTag(Tag);
    sortRows(*rows, choice.Column, choice.Descending);
    // SortColumn is left as it was, so the next click on that header sorts descending.
    ColumnSortDescending = false;
    afterSort();
}

// ---------------------------------------------------------------------------
// Opening

void TCleanResult::OpenShell()
{
    const TFileInfoItem* row = firstSelectedRow();
    // Only the first checked row is opened, and only when it is of a file kind.
    if (m_commandRunning || !row || !isFileKind(row->Kind)) {
        return;
    }
    // Opened with its default program, with the row's folder as the working folder. A failure is
    // reported as a missing association.
    if (!platform::shellExecute(this, QString(), row->GetFullName(), QString(), row->Folder, platform::SW_SHOWNORMAL)) {
        platform::messageBox(this, QStringLiteral("K připoně tohoto soubou není asociován žádný program"),
                             QStringLiteral("Chyba..."), platform::MB_OK | platform::MB_ICONERROR);
    }
}

void TCleanResult::pm3OpenTextClick()
{
    const TFileInfoItem* row = firstSelectedRow();
    // Only plain file rows are opened as text, which is stricter than OpenShell's kind check.
    if (m_commandRunning || !row || row->Kind != ikFile) {
        return;
    }
    if (!StartOnPath(QStringLiteral("notepad.exe"), row->GetFullName())) {
        platform::messageBox(this, QStringLiteral("Nepodařilo se spustit NOTEPAD (poznámkový blok)"),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
}

void TCleanResult::pm3OpenFolderClick()
{
    const TFileInfoItem* row = firstSelectedRow();
    if (m_commandRunning || !row || row->Kind != ikFile) {
        return;
    }
    ExploreOrSay(this, row->Folder);
}

// ---------------------------------------------------------------------------
// Deleting and removing

void TCleanResult::ConfirmDeleteFile(TFileSearcher*, const QString& FileName, quint8& Answer)
{
    const int button =
        platform::messageBox(this,
                             QStringLiteral("Smazat") + QLatin1Char('\n') + QLatin1Char('\r') +
                                 platform::displayName(FileName) + QStringLiteral(" ?"),
                             QStringLiteral("Potvrzení"), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    // The answer is 0 for Yes, 1 for No, and 2 for Cancel or any other way of closing the box.
    switch (button) {
    case platform::IDYES:
        Answer = 0;
        break;
    case platform::IDNO:
        Answer = 1;
        break;
    default:
        Answer = 2;
        break;
    }
}

void TCleanResult::RenumberTwinGroups(int& F)
{
    TFileInfo* rows = list();
    if (SearchMode != rmTwins || !rows) {
        // Outside twins mode, or with no list, F is set to -1 and nothing is renumbered.
        F = -1;
        return;
    }
    ::RenumberTwinGroups(*rows, F);
}

void TCleanResult::Button3Click()
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows) {
        return;
    }
    // Level 2 is the blocked level; no deletion runs until the level is changed.
    if (SafetyLevel == 2) {
        platform::messageBox(this,
                             QStringLiteral("Mazání souborů je blokováno. Pokud chcete soubory mazat, musíte nejdříve "
                                            "tuto funkci povolit."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    if (rows->CheckedCount() == 0) {
        platform::messageBox(this, QStringLiteral("Nejsou vybrané žádné položky."), QStringLiteral("Chyba"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // Read once here, so changing the setting mid-deletion has no effect on this run.
    const bool perFile = settings().flag(Setting::ConfirmEveryFile);
    // The flag keeps the value of the progress box's last use; this command
    // starts unaborted, with or without the box.
    ProgressBox().ResetAborted();
    if (!perFile) {
        // The count shown is the number of checked rows.
        const QString question =
            QStringLiteral("Opravdu si přejete smazat %1 vybraných položek?").arg(rows->CheckedCount());
        if (platform::messageBox(this, question, QStringLiteral("Potvrzení"),
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES) {
            return;
        }
    }
    // The scope opens only after the questions, so a refused deletion never marks the window busy.
    const CommandScope scope(*this);
    // In per-file mode the questions show the progress; the box stays hidden.
    ProgressDisplay& progress =
        perFile ? NoProgressDisplay()
                : ShowProgressBox(this, QStringLiteral("DiskCleaner"), QStringLiteral("Odstraňuji"), QString(),
                                  static_cast<int>(std::min<qint64>(rows->CheckedCount(), INT_MAX)), true, true, false);
    ResultDeletionOptions options;
    options.ResetAttributes = cbOdstranitRO->isChecked();
    options.UseRecycleBin = cbMazatDoKose->isChecked();
    options.ConfirmEveryFile = perFile;
    options.Confirm = [this](TFileSearcher* sender, const QString& fileName, quint8& answer) {
        ConfirmDeleteFile(sender, fileName, answer);
    };
    // Rows that could not be deleted are shown in this colour.
    options.NotDeletedColor = nonDeletedColor();
    options.RenumberTwins = SearchMode == rmTwins;
    const ResultDeletionOutcome outcome = DeleteCheckedRows(*SearchResult, options, progress);
    // Deletions that end later are swept out by SettleLateDeletions on the timer.
    if (SearchResult->HasLateDeletions()) {
        m_lateDeletions->start();
    }
    progress.HideProgress();
    // Every row left, including rows that were not deleted, is unchecked.
    rows->UncheckAll();
    m_model->rowsReplaced();
    ListView1->setAnchorRow(-1);
    FillStatusBar();
    // The warnings come after the list is refreshed, so the list behind them is already current.
    if (outcome.CacheNotSaved) {
        ShowCacheNotSaved(this);
    }
    ShowFirefoxInUse(this, outcome.FirefoxInUse);
    if (!outcome.Changed.isEmpty()) {
        platform::messageBox(this, ChangedSinceSearchText(outcome.Changed), QStringLiteral("Upozornění"),
                             platform::MB_OK | platform::MB_ICONWARNING);
    }
}

void TCleanResult::BitBtn5Click()
{
    TFileInfo* rows = list();
    if (m_commandRunning || !rows) {
        return;
    }
    if (rows->CheckedCount() == 0) {
        platform::messageBox(this, QStringLiteral("Nejsou vybrané žádné položky..."), QStringLiteral("Chyba"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    if (platform::messageBox(this,
                             QStringLiteral("Funkce odebere z tohoto seznamu vybrané položky.\rZ disku nebudou "
                                            "fyzicky smazány žádné soubory.\r\rPokračovat?"),
                             QStringLiteral("Infomrace..."),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    const CommandScope scope(*this);
    Busy = true;
    // The gauge is reset to a maximum in units of 250 rows. It is not advanced during the removal.
    setGaugeMax(rows->Count() / 250);
    // One flag per row, 1 where the row is checked. The rows are removed in one pass from these
    // flags.
    std::vector<char> removed(static_cast<size_t>(rows->Count()), 0);
    for (int i = 0; i < rows->Count(); ++i) {
        removed[static_cast<size_t>(i)] = rows->Items(i)->Checked() ? 1 : 0;
    }
    // The last argument tells whether the list is in twins mode.
    RemoveResultRows(*rows, removed, SearchMode == rmTwins);
    m_model->rowsReplaced();
    // Busy is cleared before FillStatusBar, which would otherwise skip its work.
    Busy = false;
    rows->UncheckAll();
    ListView1->setAnchorRow(-1);
    FillStatusBar();
    ListView1->setFocus();
}

// ---------------------------------------------------------------------------
// Export

TResultReport TCleanResult::ExportReport() const
{
    TResultReport report;
    report.Rows = list();
    report.Mode = SearchMode;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Each column's caption and its width as now shown in the list.
        report.Columns.append({m_model->headerData(column, Qt::Horizontal).toString(), ListView1->columnWidth(column)});
    }
    if (SearchMode == rmJunk && SearchResult) {
        // Only a junk search exports a legend.
        report.Legend = ExportLegend(*SearchResult);
    }
    report.TwinsBackground = settings().colour(Setting::ColorTwinsBg);
    // The first character of the separator chosen in the settings.
    report.Separator = CsvSeparators().value(settings().number(Setting::CsvSeparator)).at(0);
    report.Generated = QDateTime::currentDateTime();
    return report;
}

namespace {

bool WriteReport(const QString& fileName, const TResultReport& report, bool (*writer)(QIODevice&, const TResultReport&))
{
    platform::WholeFileWriter file;
    // Each step runs only when the one before it succeeded. A writer that fails leaves commit
    // uncalled.
    return file.open(fileName) && writer(file.device(), report) && file.commit();
}

} // namespace

bool TCleanResult::SaveToHTML(const QString& FileName)
{
    return WriteReport(FileName, ExportReport(), WriteResultHtml);
}

bool TCleanResult::SaveToCSV(const QString& FileName)
{
    return WriteReport(FileName, ExportReport(), WriteResultCsv);
}

void TCleanResult::BitBtn1Click()
{
    if (m_commandRunning || !list()) {
        return;
    }
    const platform::SaveFileAnswer answer = platform::getSaveFileName(sdExport);
    if (answer.cancelled()) {
        return;
    }
    sdExport.fileName = answer.fileName;
    // The dialog remembers the name and filter for the next export.
    sdExport.filterIndex = answer.filterIndex;
    // The CSV filter gives CSV, and any other filter gives HTML.
    const int format = answer.filterIndex == efCsv ? efCsv : efHtml;
    // The name may gain the format's extension here, so it can differ from the name the dialog
    // checked.
    const QString fileName = ExportFileName(answer.fileName, format);
    // The dialog asked about the name the user gave; a file under the name
    // with the extension added was never offered for replacing. A link is
    // never replaced: the writer refuses it and the box below says so.
    const quint32 existing = platform::fileAttributes(fileName);
    // Asks only when the name changed, the file exists, and it is neither a folder nor a link.
    // MB_DEFBUTTON2 makes No the default answer.
    if (fileName != answer.fileName && existing != platform::InvalidFileAttributes &&
        !(existing & (platform::faDirectory | platform::faReparsePoint)) &&
        platform::messageBox(
            this, QStringLiteral("Soubor %1 již existuje.\rChcete ho přepsat?").arg(platform::displayName(fileName)),
            QStringLiteral("Potvrzení"),
            platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES) {
        return;
    }
    const bool saved = format == efCsv ? SaveToCSV(fileName) : SaveToHTML(fileName);
    if (!saved) {
        QString text = QStringLiteral("Chyba při ukládání souboru.\r\r%1").arg(fileName);
        const quint32 now = platform::fileAttributes(fileName);
        // When the target is a link, the message says why nothing was written.
        if (now != platform::InvalidFileAttributes && (now & platform::faReparsePoint)) {
            text += QStringLiteral("\r\rSoubor je symbolický odkaz; do odkazu program neukládá.");
        }
        platform::messageBox(this, text, QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // Opens the exported file with its default program only when the box is checked and the save
    // succeeded.
    if (cbOpenFileAfterExport->isChecked() &&
        !platform::shellExecute(this, QString(), fileName, QString(), QString(), platform::SW_SHOWNORMAL)) {
        platform::messageBox(this, QStringLiteral("Nemohu otevřít soubor"), QStringLiteral("Chyba..."),
                             platform::MB_OK | platform::MB_ICONERROR);
    }
}
