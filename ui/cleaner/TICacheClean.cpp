/*
 * Lists the entries of the Internet cache and deletes the chosen ones. ReadCache walks the cache
 * through IECleaner (FindFirst, FindNext, FindClose) and appends every record to RecordStore in
 * batches. rebuildList then fills VisibleRecords, the store's record numbers, and m_visibleKinds,
 * their kinds, with the records whose kind is ticked in the Show group. ICacheListModel displays
 * those rows and fetches each record through ReadOneRecord. Selection commands derive a new
 * selection from the current one and each row's kind. Deletion runs inside a cache walk and then
 * trims the store and both lists together. Long work pumps the event loop, so m_busy, held by
 * ReentryGuard, turns later commands and closing away until that work ends.
 */
#include "ui/cleaner/TICacheClean.h"

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/ProgramLaunch.h"
#include "platform/UrlCache.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "ui/cleaner/ICacheDeletion.h"
#include "ui/cleaner/ICacheListModel.h"
#include "ui/shared/ColumnFitting.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/ScrollingPanel.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/hh.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Points at the open window; FormDestroy clears it only while it still points at that instance.
QPointer<TICacheClean> ICacheClean;

namespace {

const QString kToolName = QStringLiteral("RuzuzariDerar Ozevare");
// What the list keeps free beside its columns.
constexpr int kListReserve = 24;

// Formats the status bar's counts with the grouping mask shown.
QString grouped(qint64 value)
{
    return FormatFloat(QStringLiteral("0,"), double(value));
}

// A local file the open commands may hand to a program: a full path from a
// drive's root. Anything else (empty, relative, a text that a host program
// would take for an option) is not opened.
bool isOpenableLocalFile(const QString& path)
{
    // "C:\x" passes; "C:\" (length 3), "x.txt" and "-x" do not.
    return path.size() > 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
           path.at(2) == QLatin1Char('\\');
}

// Does nothing when there is no info box; the tool name becomes its caption.
void showInfo(QWidget* caller, const QString& text1, const QString& text2, bool barVisible, bool abortEnabled = false)
{
    if (InfoBox) {
        InfoBox->ShowInfo(caller, kToolName, text1, text2, false, 0, barVisible, abortEnabled, false);
    }
}

// The user confirmed "Přerušit" in the progress box.
bool aborted()
{
    // False when there is no info box, so the loops that poll it then run to their end.
    return InfoBox && InfoBox->Aborted;
}

void hideInfo()
{
    if (InfoBox) {
        InfoBox->hide();
    }
}

void setInfoText2(const QString& text)
{
    if (InfoBox) {
        InfoBox->SetText2(text);
    }
}

} // namespace

TICacheClean::TICacheClean(QWidget* parent) : TFormEvents<QDialog>(parent, Qt::Window)
{
    ICacheClean = this;
    setObjectName(QStringLiteral("ICacheClean"));
    // Closing deletes the window, so the destructor and FormDestroy run on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvelle - [RuzuzariDerar Ozevare (1.0)]"));
    buildWindow();
    // The menus are built after the window because the list's menu attaches its actions to
    // CacheListView.
    buildMenus();
    resize(FontUnits(this).formSize(this, 720, 470));
    // FormCreate runs last, once the check boxes it ticks exist.
    FormCreate();
}

TICacheClean::~TICacheClean()
{
    FormDestroy();
}

void TICacheClean::buildWindow()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("Jednoduché zobrazení"));

    CacheListView = named(new QTableView(TabSheet1), "CacheListView");
    // The model is given VisibleRecords and a reader that fetches a record by its store number;
    // every change below to VisibleRecords or m_visibleKinds is wrapped in beginChange and
    // endChange so the view follows it.
    m_model = new ICacheListModel(
        VisibleRecords, [this](qint32 recNo, TCacheRecord& rec) { return ReadOneRecord(recNo, rec); }, this);
    CacheListView->setModel(m_model);
    CacheListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CacheListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CacheListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CacheListView->setSortingEnabled(false);
    CacheListView->setShowGrid(false);
    CacheListView->setWordWrap(false);
    CacheListView->verticalHeader()->hide();
    CacheListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 4 pixels.
    CacheListView->verticalHeader()->setDefaultSectionSize(CacheListView->fontMetrics().height() + 4);
    CacheListView->horizontalHeader()->setSectionsClickable(false);
    CacheListView->horizontalHeader()->setHighlightSections(false);
    CacheListView->horizontalHeader()->setStretchLastSection(false);
    // Each column holds its caption and its widest text: a size of a
    // gigabyte, a date; the kinds and the files are measured on the list.
    const FontUnits cells(CacheListView);
    FitColumns(CacheListView, {70, 0, 90, 80});
    CacheListView->setColumnWidth(
        ICacheListModel::ColumnSize,
        std::max(CacheListView->columnWidth(ICacheListModel::ColumnSize),
                 cells.textWidth(QStringLiteral("8\u00A0888\u00A0888\u00A0888")) + FontUnits::CellPadding));
    CacheListView->setColumnWidth(
        ICacheListModel::ColumnDate,
        std::max(CacheListView->columnWidth(ICacheListModel::ColumnDate),
                 cells.textWidth(ShortDateText(QDate(2028, 12, 28))) + FontUnits::CellPadding));
    // The files' column takes the rest of the list's width; where that is
    // too little, its texts are elided, never the sizes and dates.
    m_columnFitter = new ColumnFitter(CacheListView, kListReserve);
    const QHeaderView* header = CacheListView->horizontalHeader();
    // Twice the header's margin plus 8 pixels around a caption.
    const int captionPadding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    // A column needs the wider of its caption and its sample text, each with its padding.
    const auto needed = [&](int column, const QString& sample) {
        return std::max(
            header->fontMetrics().horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) +
                captionPadding,
            cells.textWidth(sample) + FontUnits::CellPadding);
    };
    const int kinds = needed(ICacheListModel::ColumnKind, QStringLiteral("Historie"));
    const int sizes = needed(ICacheListModel::ColumnSize, QStringLiteral("8\u00A0888\u00A0888\u00A0888"));
    const int dates = needed(ICacheListModel::ColumnDate, ShortDateText(QDate(2028, 12, 28)));
    // Wishes are listed in column order: kind, file, size, date; the sizes and dates have a least
    // width equal to their wanted width.
    std::vector<ColumnWish> wishes = {
        {kinds, true, std::min(kinds, ColumnFitter::leastNameWidth(CacheListView, ICacheListModel::ColumnKind))},
        {cells.x(300), true, ColumnFitter::leastNameWidth(CacheListView, ICacheListModel::ColumnFile)},
        {sizes, false, sizes},
        {dates, false, dates},
    };
    m_columnFitter->setWishes(std::move(wishes));
    CacheListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CacheListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TICacheClean::CacheListViewSelectItem);
    auto* sheetLayout = new QVBoxLayout(TabSheet1);
    sheetLayout->setContentsMargins(4, 4, 4, 4);
    sheetLayout->addWidget(CacheListView);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Zobrazit"), this), "GroupBox1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Dočasné soubory"), GroupBox1), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Cookies"), GroupBox1), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("Historii stránek"), GroupBox1), "CheckBox3");
    BitBtn2 = named(new QPushButton(QStringLiteral("&Aktualizovat"), GroupBox1), "BitBtn2");
    auto* showLayout = new QVBoxLayout(GroupBox1);
    showLayout->addWidget(CheckBox1);
    showLayout->addWidget(CheckBox2);
    showLayout->addWidget(CheckBox3);
    showLayout->addWidget(BitBtn2);

    BitBtn3 = named(new QPushButton(QStringLiteral("&Otevřít vybraný"), this), "BitBtn3");
    sbOtevrit = named(new QToolButton(this), "sbOtevrit");
    sbOtevrit->setArrowType(Qt::DownArrow);
    BitBtn4 = named(new QPushButton(QStringLiteral("&Smazat z cache"), this), "BitBtn4");

    GroupBox2 = named(new QGroupBox(QStringLiteral("Internetová cache"), this), "GroupBox2");
    btnReadCache = named(new QPushButton(QStringLiteral("&Načíst obsah"), GroupBox2), "btnReadCache");
    auto* cacheLayout = new QVBoxLayout(GroupBox2);
    cacheLayout->addWidget(btnReadCache);

    BitBtn5 = named(new QPushButton(QStringLiteral("Vybrat"), this), "BitBtn5");
    sbVybrat = named(new QToolButton(this), "sbVybrat");
    sbVybrat->setArrowType(Qt::DownArrow);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Průběh"), this), "GroupBox3");
    Gauge = named(new QProgressBar(GroupBox3), "Gauge");
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    Label2 = named(new QLabel(GroupBox3), "Label2");
    auto* progressLayout = new QVBoxLayout(GroupBox3);
    progressLayout->addWidget(Gauge);
    progressLayout->addWidget(Label2);

    BitBtn6 = named(new QPushButton(QStringLiteral("&Zavřít"), this), "BitBtn6");
    BitBtn7 = named(new QPushButton(QStringLiteral("Nápo&věda"), this), "BitBtn7");
    BitBtn8 = named(new QPushButton(QStringLiteral("Možnosti"), this), "BitBtn8");
    for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4, btnReadCache, BitBtn5, BitBtn6, BitBtn7, BitBtn8}) {
        // An auto-default button in a dialog becomes the default while it has the focus; with this
        // off, Enter never presses the focused button.
        button->setAutoDefault(false);
    }

    const auto withArrow = [](QPushButton* button, QToolButton* arrow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(button, 1);
        // The arrow takes the button's height so the pair reads as one control.
        arrow->setFixedHeight(button->sizeHint().height());
        row->addWidget(arrow);
        return row;
    };

    auto* panel = new QVBoxLayout;
    panel->addWidget(GroupBox1);
    panel->addLayout(withArrow(BitBtn3, sbOtevrit));
    panel->addWidget(BitBtn4);
    panel->addWidget(GroupBox2);
    panel->addLayout(withArrow(BitBtn5, sbVybrat));
    panel->addWidget(GroupBox3);
    panel->addStretch(1);
    auto* panelWidget = new QWidget(this);
    panelWidget->setObjectName(QStringLiteral("Panel"));
    panelWidget->setLayout(panel);
    // On a short screen the panel scrolls; the buttons below it stay.
    ScrollWhenShort(panelWidget, ScrollingPanel::Scrolling::Down);
    // The panel is at least 170 units wide, or as wide as its contents ask.
    panelWidget->setFixedWidth(std::max(FontUnits(this).x(170), panelWidget->sizeHint().width()));

    auto* body = new QHBoxLayout;
    body->addWidget(PageControl1, 1);
    body->addWidget(panelWidget);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BitBtn8);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn7);
    bottom->addWidget(BitBtn6);

    // The panels hold their texts with counts of six digits.
    const FontUnits u(this);
    // Each panel is the larger of its base width and its sample text plus 14 units.
    const auto panelWidth = [&u](int width, const QString& sample) {
        return std::max(u.x(width), u.textWidth(sample) + u.x(14));
    };
    const QString count = QStringLiteral("888\u00A0888");
    StatusBar = new StatusBarPanels({{panelWidth(110, QStringLiteral("Cache načtena")), Qt::AlignHCenter},
                                     {panelWidth(150, QStringLiteral("Záznamů v cache: ") + count), Qt::AlignHCenter},
                                     {panelWidth(130, QStringLiteral("Zobrazeno: ") + count), Qt::AlignHCenter},
                                     {panelWidth(130, QStringLiteral("Vybraných: ") + count), Qt::AlignHCenter},
                                     {u.x(50), Qt::AlignLeft}},
                                    this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar);

    connect(BitBtn2, &QPushButton::clicked, this, &TICacheClean::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TICacheClean::pmOpenasTextClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TICacheClean::BitBtn4Click);
    connect(btnReadCache, &QPushButton::clicked, this, &TICacheClean::btnReadCacheClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TICacheClean::pmSelectAllClick);
    connect(sbVybrat, &QToolButton::clicked, this, &TICacheClean::sbVybratClick);
    // Both arrow buttons share one handler, which picks its menu from the sender.
    connect(sbOtevrit, &QToolButton::clicked, this, &TICacheClean::sbVybratClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TICacheClean::BitBtn6Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TICacheClean::BitBtn8Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TICacheClean::BitBtn7Click);
}

void TICacheClean::buildMenus()
{
    // Adds an action with a name, shortcut and handler to a menu and returns it.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                             void (TICacheClean::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    pmOpenAsociated = item(PopupMenu1, "pmOpenAsociated", QStringLiteral("Otevřít asociovaným programem"),
                           QKeySequence(Qt::CTRL | Qt::Key_O), &TICacheClean::pmOpenAsociatedClick);
    pmOpenasText = item(PopupMenu1, "pmOpenasText", QStringLiteral("Otevřít jako text"),
                        QKeySequence(Qt::CTRL | Qt::Key_T), &TICacheClean::pmOpenasTextClick);

    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    pmSelectAll = item(PopupMenu2, "pmSelectAll", QStringLiteral("Vybrat vše"), QKeySequence(Qt::CTRL | Qt::Key_A),
                       &TICacheClean::pmSelectAllClick);
    pmSelectNone = item(PopupMenu2, "pmSelectNone", QStringLiteral("Zrušit výběr"), QKeySequence(Qt::CTRL | Qt::Key_N),
                        &TICacheClean::pmSelectNoneClick);
    pmSelectInvert =
        item(PopupMenu2, "pmSelectInvert", QStringLiteral("Invertovat výběr"), {}, &TICacheClean::pmSelectInvertClick);
    PopupMenu2->addSeparator();
    pmSelecAllFiles = item(PopupMenu2, "pmSelecAllFiles", QStringLiteral("Vybrat všechny 'soubory'"), {},
                           &TICacheClean::pmSelecAllFilesClick);
    pmSelectAllCookies = item(PopupMenu2, "pmSelectAllCookies", QStringLiteral("Vybrat všechny 'cookies'"), {},
                              &TICacheClean::pmSelectAllCookiesClick);
    pmSelectAllHistory = item(PopupMenu2, "pmSelectAllHistory", QStringLiteral("Vybrat všechnu 'historii'"), {},
                              &TICacheClean::pmSelectAllHistoryClick);
    PopupMenu2->addSeparator();
    pmSelectNoneFiles = item(PopupMenu2, "pmSelectNoneFiles", QStringLiteral("Zrušit výběr všech 'souborů'"), {},
                             &TICacheClean::pmSelectNoneFilesClick);
    pmSelectNoneCookies = item(PopupMenu2, "pmSelectNoneCookies", QStringLiteral("Zrušit výběr všech 'cookies'"), {},
                               &TICacheClean::pmSelectNoneCookiesClick);
    pmSelectNoneHistory = item(PopupMenu2, "pmSelectNoneHistory", QStringLiteral("Zrušit výběr veškeré 'historie'"), {},
                               &TICacheClean::pmSelectNoneHistoryClick);
    // The shortcuts of these two menus are shown, not bound: the list's menu
    // binds the same keys while the list has the focus.
    for (QAction* action : PopupMenu1->actions() + PopupMenu2->actions()) {
        action->setShortcutContext(Qt::WidgetShortcut);
    }

    PopupMenu3 = named(new QMenu(this), "PopupMenu3");
    pmListSelectAll = item(PopupMenu3, "pmListSelectAll", QStringLiteral("Vybrat vše"),
                           QKeySequence(Qt::CTRL | Qt::Key_A), &TICacheClean::pmSelectAllClick);
    pmListSelectNone = item(PopupMenu3, "pmListSelectNone", QStringLiteral("Zrušit výběr"),
                            QKeySequence(Qt::CTRL | Qt::Key_N), &TICacheClean::pmSelectNoneClick);
    pmListSelectInvert = item(PopupMenu3, "pmListSelectInvert", QStringLiteral("Invertovat výběr"), {},
                              &TICacheClean::pmSelectInvertClick);
    PopupMenu3->addSeparator();
    pmListDelete = item(PopupMenu3, "pmListDelete", QStringLiteral("Smazat z cache"), QKeySequence(Qt::Key_Delete),
                        &TICacheClean::BitBtn4Click);
    PopupMenu3->addSeparator();
    pmListOpenAsociated = item(PopupMenu3, "pmListOpenAsociated", QStringLiteral("Otevřít asociovaným programem"),
                               QKeySequence(Qt::CTRL | Qt::Key_O), &TICacheClean::pmOpenAsociatedClick);
    pmListOpenasText = item(PopupMenu3, "pmListOpenasText", QStringLiteral("Otevřít jako text"),
                            QKeySequence(Qt::CTRL | Qt::Key_T), &TICacheClean::pmOpenasTextClick);
    // The list's actions are added to the list itself, so their shortcuts work while it has the
    // focus.
    for (QAction* action : PopupMenu3->actions()) {
        action->setShortcutContext(Qt::WidgetShortcut);
        CacheListView->addAction(action);
    }
    connect(CacheListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // No menu opens while a long operation runs.
        if (!m_busy) {
            PopupMenu3->popup(CacheListView->viewport()->mapToGlobal(pos));
        }
    });
}

// ---------------------------------------------------------------------------
// The record store

bool TICacheClean::CreateDataIndex()
{
    // CacheLoaded is reset first, so RecordCount reports 0 until ReadCache completes a full read.
    CacheLoaded = false;
    const MainWindow* main = mainWindow();
    // Without a main window, both paths are passed empty.
    const QString programPath = main ? main->programPath() : QString();
    const QString tempPath = main ? main->tempPath() : QString();
    return RecordStore.CreateDataIndex(programPath, tempPath);
}

bool TICacheClean::AppendOneRecord(const TCacheRecord& Rec)
{
    return RecordStore.AppendOneRecord(Rec);
}

bool TICacheClean::ReadOneRecord(qint32 RecNo, TCacheRecord& Rec)
{
    return RecordStore.ReadOneRecord(RecNo, Rec);
}

void TICacheClean::DeleteRecord(qint32 First, qint32 Count)
{
    RecordStore.DeleteRecord(First, Count);
}

qint32 TICacheClean::RecordCount() const
{
    // A store that was not fully read counts as holding no records.
    return CacheLoaded ? RecordStore.Count() : 0;
}

void TICacheClean::CloseDataIndex()
{
    // CacheLoaded is reset before the store closes, so nothing treats the closed store as the
    // cache.
    CacheLoaded = false;
    RecordStore.CloseDataIndex();
}

// ---------------------------------------------------------------------------
// Reading the cache and building the list

bool TICacheClean::ReadCache()
{
    if (!CreateDataIndex()) {
        platform::messageBox(this, QStringLiteral("Nepodařilo se vytvořit index!"), QStringLiteral("Chyba!"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // Every record before the end record goes into the store, error records
    // too (the list never shows them). Reading a big cache takes a while: the
    // window pumps meanwhile, and "Přerušit" leaves the cache unread.
    // The records go to the store in batches, each written in a few calls.
    platform::PumpThrottle pump;
    bool stored = true;
    std::vector<TCacheRecord> batch;
    const auto store = [&] {
        stored = stored && RecordStore.AppendRecords(batch);
        batch.clear();
    };
    TCacheRecord rec;
    platform::runPumping([&] { IECleaner->FindFirst(rec); });
    // A first record of kind ceEnd means an empty cache: nothing is stored and the cache still
    // counts as loaded, with zero records.
    if (rec.Kind != ceEnd) {
        batch.push_back(rec);
        // The loop also stops once a batch fails to store, so no more records are read after that.
        while (stored && !aborted()) {
            IECleaner->FindNext(rec);
            if (IECleaner->LastError == platform::ErrorNoMoreItems || rec.Kind == ceEnd) {
                break;
            }
            batch.push_back(rec);
            // Batches of 1024: 2500 records are stored as 1024, 1024 and finally 452 by the store
            // call after the loop.
            if (batch.size() == 1024) {
                store();
            }
            pump.pump();
        }
        store();
    }
    // The walk is closed on every path, aborted or not.
    platform::runPumping([&] { IECleaner->FindClose(); });
    if (aborted()) {
        // A store that misses entries would be taken for the whole cache.
        CloseDataIndex();
        return false;
    }
    if (!stored) {
        // A store that misses entries would be taken for the whole cache.
        CloseDataIndex();
        platform::messageBox(this, QStringLiteral("Nepodařilo se vytvořit index!"), QStringLiteral("Chyba!"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    CacheLoaded = true;
    return true;
}

void TICacheClean::btnReadCacheClick()
{
    if (m_busy) {
        return;
    }
    // A second read asks for confirmation first; only Yes continues.
    if (CacheLoaded &&
        platform::messageBox(
            this,
            QStringLiteral("Cache již byla načtena. Toto tlačítko použijte pouze v případě, že chcete získat pro práci "
                           "aktualní obsah internetové cache. Místo toho pro změnu zobrazení použijte tlačítko "
                           "Aktualizovat ve skupině Zobrazovat.\r\rChcete opravdu znovu načíst obsah cache?"),
            QStringLiteral("Potvrzení"), platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    // m_busy stays set until this handler returns, across the pumping inside ReadCache.
    const platform::ReentryGuard busy(m_busy);
    showInfo(this, QStringLiteral("Načítám obsah cache"), QString(), false, true);
    // The list maps onto the store that is about to be replaced.
    m_model->beginChange();
    VisibleRecords.clear();
    m_visibleKinds.clear();
    m_model->endChange();
    const bool loaded = ReadCache();
    hideInfo();
    // After a failed read only the status is refreshed, which shows the unloaded state.
    if (loaded) {
        rebuildList();
    } else {
        CheckDisplayStatus();
    }
}

void TICacheClean::BitBtn2Click()
{
    if (m_busy) {
        return;
    }
    const platform::ReentryGuard busy(m_busy);
    rebuildList();
}

void TICacheClean::rebuildList()
{
    showInfo(this, QStringLiteral("Aktualizuji seznam"), QString(), true);
    // An unloaded cache is read first; if that read fails, RecordCount is 0 and the list comes out
    // empty.
    if (!CacheLoaded) {
        setInfoText2(QStringLiteral("Načítám obsah cache"));
        ReadCache();
    }
    const qint32 count = RecordCount();
    if (InfoBox) {
        // Progress moves in steps of 250 records: 1000 records give a maximum of 4.
        InfoBox->SetProgressMax(count / 250);
    }
    setInfoText2(QStringLiteral("Mažu původní seznam..."));
    // The list stays hidden until the new rows are in place.
    CacheListView->hide();
    platform::processMessages();
    m_model->beginChange();
    VisibleRecords.clear();
    m_visibleKinds.clear();
    m_model->endChange();
    setInfoText2(QStringLiteral("Vytvářím položky..."));

    const bool showFiles = CheckBox1->isChecked();
    const bool showCookies = CheckBox2->isChecked();
    const bool showHistory = CheckBox3->isChecked();
    QVector<qint32> records;
    QVector<quint8> kinds;
    platform::PumpThrottle pump;
    // Store record numbers start at 1 and run to the count.
    for (qint32 r = 1; r <= count; ++r) {
        pump.pump();
        // Only the kind decides: the store keeps it beside the index.
        const int kind = RecordStore.Kind(r);
        const bool shown =
            (kind == ceFile && showFiles) || (kind == ceCookie && showCookies) || (kind == ceHistory && showHistory);
        if (!shown) {
            continue;
        }
        records.append(r);
        kinds.append(quint8(kind));
        if (r % 250 == 0 && InfoBox) {
            InfoBox->SetProgressPosition(r / 250);
        }
    }
    // The new rows are swapped in with one change, so the view resets once rather than once per
    // row.
    m_model->beginChange();
    VisibleRecords = std::move(records);
    m_visibleKinds = std::move(kinds);
    m_model->endChange();

    CacheListView->show();
    CheckDisplayStatus();
    // The gauge is reset to empty at its current maximum.
    setGauge(Gauge->maximum(), 0);
    hideInfo();
}

void TICacheClean::CheckDisplayStatus()
{
    const bool hasItems = !VisibleRecords.isEmpty();
    if (CacheLoaded) {
        // Opening, deleting and selecting need at least one shown row.
        for (QWidget* control : std::initializer_list<QWidget*>{BitBtn3, BitBtn4, BitBtn5, sbVybrat, sbOtevrit}) {
            control->setEnabled(hasItems);
        }
        StatusBar->setPanelText(0, QStringLiteral("Cache načtena"));
        StatusBar->setPanelText(1, QStringLiteral("Záznamů v cache: ") + grouped(RecordCount()));
        StatusBar->setPanelText(2, QStringLiteral("Zobrazeno: ") + grouped(ItemCount()));
        StatusBar->setPanelText(3, QStringLiteral("Vybraných: ") + grouped(SelectedCount()));
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{BitBtn3, BitBtn4, BitBtn5, sbVybrat, sbOtevrit}) {
            control->setEnabled(false);
        }
        // An unloaded cache shows dashes in the first panel and blanks the three counts.
        StatusBar->setPanelText(0, QStringLiteral("- - -"));
        for (int panel = 1; panel <= 3; ++panel) {
            StatusBar->setPanelText(panel, QString());
        }
    }
    CacheListView->setEnabled(hasItems);
    if (!hasItems) {
        const QString placeholder = CacheLoaded ? QStringLiteral("Žádné záznamy neodpovídají podmínce zobrazení...")
                                                : QStringLiteral("Cache není načtena... ");
        // The model is reset only when the placeholder is missing or has a different text.
        if (m_model->placeholder() != placeholder || !m_model->hasPlaceholder()) {
            m_model->beginChange();
            m_model->endChange(placeholder);
        }
        // The placeholder's text runs over the columns to its right.
        CacheListView->clearSpans();
        CacheListView->setSpan(0, ICacheListModel::ColumnFile, 1,
                               ICacheListModel::ColumnCount - ICacheListModel::ColumnFile);
    } else {
        CacheListView->clearSpans();
    }
}

int TICacheClean::ItemCount() const
{
    return int(VisibleRecords.size());
}

QVector<bool> TICacheClean::selectedFlags() const
{
    // One flag per shown row; while the placeholder is displayed, no row counts as selected.
    QVector<bool> flags(VisibleRecords.size(), false);
    if (m_model->hasPlaceholder()) {
        return flags;
    }
    const QItemSelection selection = CacheListView->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // Rows past the shown records are ignored.
        for (int row = range.top(); row <= range.bottom() && row < flags.size(); ++row) {
            flags[row] = true;
        }
    }
    return flags;
}

int TICacheClean::SelectedCount() const
{
    const QVector<bool> flags = selectedFlags();
    return int(std::count(flags.cbegin(), flags.cend(), true));
}

void TICacheClean::selectItems(const QVector<int>& items)
{
    // One range per run of consecutive items: selecting row by row is
    // quadratic in the selection model.
    QItemSelection selection;
    const int lastColumn = ICacheListModel::ColumnCount - 1;
    // Items must be ascending for runs to merge: {2,3,4,7} gives the ranges 2–4 and 7–7; an empty
    // list clears the selection.
    for (qsizetype i = 0; i < items.size();) {
        qsizetype j = i;
        while (j + 1 < items.size() && items.at(j + 1) == items.at(j) + 1) {
            ++j;
        }
        // Each range covers every column of its rows, matching row selection.
        selection.append(QItemSelectionRange(m_model->index(items.at(i), 0), m_model->index(items.at(j), lastColumn)));
        i = j + 1;
    }
    CacheListView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TICacheClean::CacheListViewSelectItem()
{
    // The count panel stays blank while the cache is not loaded.
    if (CacheLoaded) {
        StatusBar->setPanelText(3, QStringLiteral("Vybraných: ") + grouped(SelectedCount()));
    }
}

// ---------------------------------------------------------------------------
// Selection commands

void TICacheClean::setGauge(int maximum, int position)
{
    // A gauge without a range shows 0 %, not a busy bar.
    Gauge->setRange(0, std::max(maximum, 1));
    // With a maximum of 0 the range is 0..1 and the value 0.
    Gauge->setValue(maximum > 0 ? position : 0);
}

void TICacheClean::applySelection(const QString& text, const std::function<bool(bool, quint8)>& rule)
{
    if (m_busy) {
        return;
    }
    // The guard holds through processMessages below, so no other command runs meanwhile.
    const platform::ReentryGuard busy(m_busy);
    Label2->setText(text);
    platform::processMessages();
    const int count = ItemCount();
    // The gauge moves every 200 rows: 1000 rows give a maximum of 5, updated at rows 200, 400 and
    // so on.
    const int maximum = count / 200;
    setGauge(maximum, 0);
    // The selection is read once, so the rule judges each row by its state before the command.
    const QVector<bool> current = selectedFlags();
    QVector<int> chosen;
    for (int item = 0; item < count; ++item) {
        // The rule gets the row's current state and its kind; rows for which it returns true are
        // selected, all others cleared.
        if (rule(current.at(item), m_visibleKinds.at(item))) {
            chosen.append(item);
        }
        if ((item + 1) % 200 == 0) {
            setGauge(maximum, (item + 1) / 200);
        }
    }
    selectItems(chosen);
    setGauge(maximum, maximum);
}

void TICacheClean::pmSelectAllClick()
{
    applySelection(QStringLiteral("Vybírám záznamy..."), [](bool, quint8) { return true; });
}

void TICacheClean::pmSelectNoneClick()
{
    applySelection(QStringLiteral("Ruším výběr..."), [](bool, quint8) { return false; });
}

void TICacheClean::pmSelectInvertClick()
{
    applySelection(QStringLiteral("Invertuji výběr..."), [](bool selected, quint8) { return !selected; });
}

void TICacheClean::pmSelecAllFilesClick()
{
    // Adds the files to whatever is selected already.
    applySelection(QStringLiteral("Vybírám soubory..."),
                   [](bool selected, quint8 kind) { return selected || kind == ceFile; });
}

void TICacheClean::pmSelectAllCookiesClick()
{
    applySelection(QStringLiteral("Vybírám cookies..."),
                   [](bool selected, quint8 kind) { return selected || kind == ceCookie; });
}

void TICacheClean::pmSelectAllHistoryClick()
{
    applySelection(QStringLiteral("Vybírám historii..."),
                   [](bool selected, quint8 kind) { return selected || kind == ceHistory; });
}

void TICacheClean::pmSelectNoneFilesClick()
{
    // Keeps the current selection minus the files.
    applySelection(QStringLiteral("Ruším výběr souborů..."),
                   [](bool selected, quint8 kind) { return selected && kind != ceFile; });
}

void TICacheClean::pmSelectNoneCookiesClick()
{
    applySelection(QStringLiteral("Ruším výběr cookies..."),
                   [](bool selected, quint8 kind) { return selected && kind != ceCookie; });
}

void TICacheClean::pmSelectNoneHistoryClick()
{
    applySelection(QStringLiteral("Ruším výběr historie..."),
                   [](bool selected, quint8 kind) { return selected && kind != ceHistory; });
}

// ---------------------------------------------------------------------------
// Deleting and opening

void TICacheClean::BitBtn4Click()
{
    if (m_busy) {
        return;
    }
    // The selection is checked before the guard is taken, so an empty selection only shows the
    // error message.
    const QVector<bool> selected = selectedFlags();
    if (!selected.contains(true)) {
        platform::messageBox(this, QStringLiteral("Nemáte označeny žádné záznamy."), QStringLiteral("Chyba"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    const platform::ReentryGuard busy(m_busy);
    showInfo(this, QStringLiteral("Odstraňují se vybrané záznamy..."), QString(), false, true);
    CacheListView->hide();

    // The deletions run inside a walk of the cache: the cache then saves
    // them once, when the walk ends, instead of once per entry. Opening and
    // closing the walk (reading and writing a big store, deleting the cached
    // files) run beside the window, which pumps; "Přerušit" stops before the
    // next entry, and what was deleted until then is saved.
    TCacheRecord first;
    // Opening a walk before the deletions makes the cache save them together when the walk closes.
    platform::runPumping([&] { IECleaner->FindFirst(first); });
    platform::PumpThrottle pump;
    // For each selected row the callback reads the record and deletes its URL from the cache; if
    // either step fails, that row counts as failed.
    const CacheDeletionOutcome outcome = DeleteSelectedCacheItems(
        VisibleRecords, selected,
        [&](qint32 recNo) {
            pump.pump();
            TCacheRecord rec;
            return ReadOneRecord(recNo, rec) && DeleteCacheEntry(rec.Url);
        },
        &aborted);
    bool closed = false;
    platform::runPumping([&] { closed = IECleaner->FindClose(); });
    if (!closed) {
        // The cache could not save the deletions and holds every entry: the
        // list and the store stay as they were.
        hideInfo();
        CacheListView->show();
        CheckDisplayStatus();
        ShowCacheNotSaved(this);
        return;
    }

    // The cache and the store's index change together: when the index cannot
    // follow, the store no longer says what the cache holds and is dropped.
    const bool storeFollows = RecordStore.DeleteRecords(outcome.Batches);
    QVector<quint8> kinds;
    kinds.reserve(outcome.KeptItems.size());
    // KeptItems index the old rows, so their kinds are taken before m_visibleKinds is replaced.
    for (int item : outcome.KeptItems) {
        kinds.append(m_visibleKinds.at(item));
    }
    m_model->beginChange();
    if (storeFollows) {
        VisibleRecords = outcome.VisibleRecords;
        m_visibleKinds = std::move(kinds);
    } else {
        VisibleRecords.clear();
        m_visibleKinds.clear();
        // The list is emptied before the store closes, and CacheLoaded becomes false, so the user
        // must read the cache again.
        CloseDataIndex();
    }
    m_model->endChange();
    if (storeFollows) {
        // Failed rows and rows left unreached are selected again as rows of the new list; sorting
        // lets selectItems merge runs.
        QVector<int> chosen = outcome.FailedItems + outcome.LeftItems;
        std::sort(chosen.begin(), chosen.end());
        selectItems(chosen);
    }

    hideInfo();
    CacheListView->show();
    CheckDisplayStatus();
    if (!storeFollows) {
        platform::messageBox(this,
                             QStringLiteral("Záznamy byly z cache smazány, ale index se nepodařilo zapsat. Seznam byl "
                                            "proto vyprázdněn; obsah cache načtěte znovu tlačítkem Načíst obsah."),
                             QStringLiteral("Chyba!"), platform::MB_OK | platform::MB_ICONERROR);
    }
    if (outcome.Failure) {
        platform::messageBox(this,
                             QStringLiteral("Některé záznamy se nepodařilo smazat!\r\rV seznamu zůstaly tyto chybné "
                                            "záznamy označené."),
                             QStringLiteral("Upozornění"), platform::MB_OK | platform::MB_ICONWARNING);
    }
}

int TICacheClean::RecordToOpen(TCacheRecord& Rec)
{
    const QVector<bool> selected = selectedFlags();
    // Only the first selected row, in row order, is opened.
    const int item = int(selected.indexOf(true));
    if (item < 0) {
        platform::messageBox(this, QStringLiteral("Nemáte označený žádný záznam."), QStringLiteral("Chyba"),
                             platform::MB_OK | platform::MB_ICONERROR);
        return -1;
    }
    // Cookies, history, and records that cannot be read are refused with the same message.
    if (!ReadOneRecord(VisibleRecords.at(item), Rec) || Rec.Kind != ceFile) {
        platform::messageBox(this,
                             QStringLiteral("Otevřít lze pouze soubory lokálně uložené ze sítě internet na tomto "
                                            "počítači, nikoliv cookies či historii."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return -1;
    }
    return item;
}

namespace {

void reportNoAssociation(QWidget* owner)
{
    platform::messageBox(owner, QStringLiteral("K připoně tohoto soubou není asociován žádný program."),
                         QStringLiteral("Chyba..."), platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

void TICacheClean::pmOpenasTextClick()
{
    if (m_busy) {
        return;
    }
    TCacheRecord rec;
    if (RecordToOpen(rec) < 0) {
        return;
    }
    platform::ProcessHandle handle = -1;
    if (isOpenableLocalFile(rec.LocalFile)) {
        platform::StartOptions options;
        options.hidden = false;
        // The file is the only argument the program gets, and only after isOpenableLocalFile has
        // accepted it.
        handle = platform::startProgramOnPaths(QStringLiteral("notepad.exe"), {rec.LocalFile}, options);
    }
    // A handle above 0 means the program started; the handle is closed, not kept, and any failure
    // is reported as a missing association.
    if (handle > 0) {
        platform::closeProcessHandle(handle);
    } else {
        reportNoAssociation(this);
    }
}

void TICacheClean::pmOpenAsociatedClick()
{
    if (m_busy) {
        return;
    }
    TCacheRecord rec;
    if (RecordToOpen(rec) < 0) {
        return;
    }
    // A path that fails the check is reported the same way as a file without a program.
    if (!isOpenableLocalFile(rec.LocalFile) ||
        !platform::shellExecute(this, QString(), rec.LocalFile, QString(), QString(), platform::SW_SHOWNORMAL)) {
        reportNoAssociation(this);
    }
}

void TICacheClean::sbVybratClick()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    // A sender other than sbOtevrit, including none, opens the selection menu.
    QMenu* menu = button == sbOtevrit ? PopupMenu1 : PopupMenu2;
    if (!m_busy) {
        menu->popup(QCursor::pos());
    }
}

void TICacheClean::BitBtn6Click()
{
    close();
}

void TICacheClean::BitBtn7Click()
{
    // The cleaner's topic of the Internet caches.
    ShowHelpTopicOrSay(this, QStringLiteral("vostrel/internet.htm"));
}

void TICacheClean::BitBtn8Click()
{
    if (m_busy) {
        return;
    }
    EditSettings(this, SettingsPage::InternetCleaner);
}

// ---------------------------------------------------------------------------
// Life of the window

void TICacheClean::FormCreate()
{
    // The cache walker exists from creation until FormDestroy.
    IECleaner = std::make_unique<TInternetExplorer>();
    CacheLoaded = false;
    // All three kinds are shown at first.
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(true);
}

void TICacheClean::FormShow()
{
    m_columnFitter->keepRoomIn(this);
    CenterOnScreen(this);
    Label2->setText(QStringLiteral("Připraven..."));
    CheckDisplayStatus();
    // Each show starts reading the cache; if it was already read, the user is asked before it is
    // read again.
    btnReadCacheClick();
}

void TICacheClean::FormResize()
{
    // The columns are refitted to the list's new width.
    m_columnFitter->fit();
}

void TICacheClean::FormClose()
{
    showInfo(this, QStringLiteral("Ukončení nástroje"), QStringLiteral("Uvolňuji použité zdroje..."), false);
    // The list is emptied before the store closes, because the model reads records from the store.
    m_model->beginChange();
    VisibleRecords.clear();
    m_visibleKinds.clear();
    m_model->endChange();
    CloseDataIndex();
    hideInfo();
}

void TICacheClean::closeEvent(QCloseEvent* event)
{
    // The window pumps events during long work, so a close can arrive meanwhile; it is refused
    // until that work ends.
    if (m_busy) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TICacheClean::reject()
{
    // Escape closes the window as its close button does.
    close();
}

void TICacheClean::FormDestroy()
{
    // The walker is released before the global is cleared; the store is closed already by
    // FormClose.
    IECleaner.reset();
    if (ICacheClean == this) {
        ICacheClean = nullptr;
    }
}
