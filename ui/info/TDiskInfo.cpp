#include "ui/info/TDiskInfo.h"

#include "core/DiskList.h"

#include "core/Format.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/ui/MessageBox.h"
#include "ui/info/DiskInfoListModel.h"
#include "ui/info/PieLabels.h"
#include "ui/shared/ColumnFitting.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/MultiRowTabBar.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/TURLLabel.h"
#include "ui/shared/hh.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

QPointer<TDiskInfo> DiskInfo;

namespace {

// The end of the chart's background gradient (the class library's colour value).
constexpr quint32 kChartGradientEnd = 16776176;
// The pie's share of the plot area's smaller side where its labels leave it room.
constexpr qreal kPieSize = 0.62;

QString LegendFigure(const QString& value)
{
    return QStringLiteral(" (") + value + QLatin1Char(')');
}

// A legend line: a name and its slice's value. The legend draws its lines as
// rich text, so a name holding "<" or "&" is escaped to show as it is; the
// line as it reads is kept with the marker.
void SetLegendLine(QLegendMarker* marker, const QString& name, const QString& value)
{
    const QString line = name + LegendFigure(value);
    marker->setProperty("line", line);
    marker->setLabel(line.toHtmlEscaped());
}

// The line of a slice with its whole name.
void SetWholeLegendLine(QPieLegendMarker* marker)
{
    const QPieSlice* slice = marker->slice();
    SetLegendLine(marker, platform::displayName(slice->property("caption").toString()), slice->label());
}

QLabel* BoldLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Counts the RefreshData frames on the stack; when the last one leaves a
// window that was closed meanwhile, the window is freed.
class RunFrame
{
public:
    RunFrame(TDiskInfo* window, int& depth, const bool& freeWhenIdle)
        : m_window(window), m_depth(depth), m_freeWhenIdle(freeWhenIdle)
    {
        ++m_depth;
    }
    ~RunFrame()
    {
        if (--m_depth == 0 && m_freeWhenIdle) {
            m_window->deleteLater();
        }
    }
    RunFrame(const RunFrame&) = delete;
    RunFrame& operator=(const RunFrame&) = delete;

private:
    TDiskInfo* m_window;
    int& m_depth;
    const bool& m_freeWhenIdle;
};

void Explore(const QString& path)
{
    if (MainWindow* main = mainWindow()) {
        main->ExplorePath(path);
    }
}

} // namespace

TDiskInfo::TDiskInfo(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("DiskInfo"));
    setWindowTitle(QStringLiteral("Quorvelle - [DazovoRuzi]"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    buildWindow();
    buildMenus();
    FormCreate();
}

TDiskInfo::~TDiskInfo()
{
    FormDestroy();
}

void TDiskInfo::buildWindow()
{
    const FontUnits u(this);
    resize(u.size(733, 480));
    setMinimumSize(u.size(740, 380));

    Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);

    auto* left = named(new QWidget(Splitter1), "plLeft");
    Label1 = BoldLabel(left, "Label1", QStringLiteral("Vyberte složku pro analýzu:"));
    ShellTreeView = named(new QTreeView(left), "ShellTreeView");
    TreeModel = new FolderTreeModel(this);
    ShellTreeView->setModel(TreeModel);
    ShellTreeView->setHeaderHidden(true);
    ShellTreeView->setRootIsDecorated(true);
    ShellTreeView->setUniformRowHeights(true);
    ShellTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    btnHelp = named(new QPushButton(QStringLiteral("?"), left), "btnHelp");
    btnHelp->setFixedWidth(btnHelp->sizeHint().height());
    btnHelp->setToolTip(QStringLiteral("Nápověda"));
    BitBtn1 = named(new QPushButton(QStringLiteral("Možnosti..."), left), "BitBtn1");
    btnPrerusit = named(new QPushButton(QStringLiteral("Přerušit načítání"), left), "btnPrerusit");
    btnPrerusit->setEnabled(false);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(btnHelp);
    leftButtons->addWidget(BitBtn1);
    leftButtons->addStretch(1);
    leftButtons->addWidget(btnPrerusit);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Label1);
    leftLayout->addWidget(ShellTreeView, 1);
    leftLayout->addLayout(leftButtons);

    auto* right = named(new QWidget(Splitter1), "plRight");
    // Beside the folder tree even on a small screen: its tabs take more rows then.
    right->setMinimumWidth(u.x(200));
    tcVyberZobrazeni = named(new QTabWidget(right), "tcVyberZobrazeni");
    for (int tab = 0; tab < 5; ++tab) {
        tcVyberZobrazeni->addTab(new QWidget(tcVyberZobrazeni), ViewOfTab(tab).TabCaption);
    }
    // Only the tab bar shows: the pages below it are the same for every tab.
    tcVyberZobrazeniTabs = new MultiRowTabBar(tcVyberZobrazeni, right);
    tcVyberZobrazeni->hide();
    tcVyberZobrazeniTabs->installEventFilter(this);

    pgDisplayMode = named(new QStackedWidget(right), "pgDisplayMode");
    pgDisplayMode->setFrameShape(QFrame::StyledPanel);
    tsh1Graficky = named(new QWidget(pgDisplayMode), "tsh1Graficky");
    auto* chart = new QChart;
    ChartSeries = new QPieSeries(chart);
    ChartSeries->setObjectName(QStringLiteral("ChartSeries"));
    // Room around the pie for the values beside its slices.
    ChartSeries->setPieSize(kPieSize);
    chart->addSeries(ChartSeries);
    // The legend lists a slice per line beside the pie: a row across the top
    // would cut the captions of a pie with many slices to nothing.
    chart->legend()->setAlignment(Qt::AlignRight);
    // The window's own font: the legend's values are read, not guessed.
    m_chartFont = font();
    chart->legend()->setFont(m_chartFont);
    // Labels go outside the pie where they have room; the others are named
    // by the legend alone.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        ShowPieLabelsThatFit(ChartSeries, area, kPieSize);
        m_legendFit->start();
    });
    // After the chart has laid out its legend.
    m_legendFit = named(new QTimer(this), "trLegendFit");
    m_legendFit->setSingleShot(true);
    m_legendFit->setInterval(0);
    connect(m_legendFit, &QTimer::timeout, this, &TDiskInfo::FitLegend);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, ColorFromTColor(kChartGradientEnd));
    chart->setBackgroundBrush(gradient);
    chart->setBackgroundPen(Qt::NoPen);
    Chart = named(new QChartView(chart, tsh1Graficky), "Chart");
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setFrameShape(QFrame::NoFrame);
    Chart->setContextMenuPolicy(Qt::CustomContextMenu);
    lbRootInfo2 = BoldLabel(tsh1Graficky, "lbRootInfo2", QString());
    lbRootInfo2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Kept off the page's frame as a button keeps its caption off its edge.
    const int textMargin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    lbRootInfo2->setContentsMargins(textMargin, 0, textMargin, 0);
    auto* chartLayout = new QVBoxLayout(tsh1Graficky);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    chartLayout->addWidget(Chart, 1);
    chartLayout->addWidget(lbRootInfo2);
    tsh2Podrobne = named(new QWidget(pgDisplayMode), "tsh2Podrobne");
    lvDazovoRuzi = named(new QTreeView(tsh2Podrobne), "lvDazovoRuzi");
    ListModel = new DiskInfoListModel(this);
    lvDazovoRuzi->setModel(ListModel);
    lvDazovoRuzi->setRootIsDecorated(false);
    lvDazovoRuzi->setItemsExpandable(false);
    lvDazovoRuzi->setUniformRowHeights(true);
    lvDazovoRuzi->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDazovoRuzi->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDazovoRuzi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDazovoRuzi->setExpandsOnDoubleClick(false);
    lvDazovoRuzi->header()->setStretchLastSection(false);
    lvDazovoRuzi->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The figures' column holds its caption and its widest text; the names'
    // column takes the rest of the list's width, its texts elided where that
    // is too little.
    auto* columns = new ColumnFitter(lvDazovoRuzi);
    const auto fitColumns = [this, columns] {
        FitColumns(lvDazovoRuzi, {250, 100});
        const int figures = lvDazovoRuzi->columnWidth(1);
        columns->setWishes({{lvDazovoRuzi->columnWidth(0), true, ColumnFitter::leastNameWidth(lvDazovoRuzi, 0)},
                            {figures, false, figures}});
    };
    fitColumns();
    connect(ListModel, &QAbstractItemModel::modelReset, this, fitColumns);
    connect(ListModel, &QAbstractItemModel::headerDataChanged, this, fitColumns);
    auto* listLayout = new QVBoxLayout(tsh2Podrobne);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(lvDazovoRuzi);
    pgDisplayMode->addWidget(tsh1Graficky);
    pgDisplayMode->addWidget(tsh2Podrobne);

    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(tcVyberZobrazeniTabs);
    rightLayout->addWidget(pgDisplayMode, 1);

    Splitter1->addWidget(left);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({277, 733 - 277});

    lbProgress = BoldLabel(this, "lbProgress", QString());
    lbProgress->hide();
    ProgressBar = named(new QProgressBar(this), "ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    plRightControls = named(new QWidget(this), "plRightControls");
    btnRefresh = named(new QPushButton(QStringLiteral("Aktualizovat"), plRightControls), "btnRefresh");
    btnSwitchMode = named(new QPushButton(QStringLiteral("Graficky / textově"), plRightControls), "btnSwitchMode");
    cbDividerSelector = named(new QComboBox(plRightControls), "cbDividerSelector");
    for (int unit = 0; unit < kUnitCount; ++unit) {
        cbDividerSelector->addItem(UnitName(unit));
    }
    cbDividerSelector->setToolTip(QStringLiteral("Měřítko"));
    auto* controls = new QHBoxLayout(plRightControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(btnRefresh);
    controls->addWidget(btnSwitchMode);
    controls->addWidget(cbDividerSelector);
    btnClose = named(new QPushButton(QStringLiteral("Zavřít"), this), "btnClose");

    // The progress label and bar stand where the right controls stand: only
    // one of the two shows at a time.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbProgress);
    bottom->addWidget(ProgressBar, 1);
    bottom->addWidget(plRightControls);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(bottom);

    trTreeChange = named(new QTimer(this), "trTreeChange");
    trTreeChange->setSingleShot(true);
    trTreeChange->setInterval(4);

    // Only a folder the user (or the launcher) chose is scanned: the item that
    // the tree makes current when it first takes the focus is not selected.
    const auto treeChanged = [this] {
        if (!m_treeReloading && ShellTreeView->selectionModel()->isSelected(ShellTreeView->currentIndex())) {
            trTreeChange->start();
        }
    };
    connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, treeChanged);
    connect(ShellTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, treeChanged);
    connect(trTreeChange, &QTimer::timeout, this, &TDiskInfo::ShellTreeViewChange);
    connect(btnRefresh, &QPushButton::clicked, this, &TDiskInfo::btnRefreshClick);
    connect(btnSwitchMode, &QPushButton::clicked, this, &TDiskInfo::btnSwitchModeClick);
    connect(btnPrerusit, &QPushButton::clicked, this, &TDiskInfo::btnPrerusitClick);
    connect(btnClose, &QPushButton::clicked, this, &TDiskInfo::btnCloseClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TDiskInfo::BitBtn1Click);
    connect(btnHelp, &QPushButton::clicked, this, &TDiskInfo::btnHelpClick);
    connect(tcVyberZobrazeni, &QTabWidget::currentChanged, this, &TDiskInfo::tcVyberZobrazeniChange);
    connect(cbDividerSelector, &QComboBox::currentIndexChanged, this, &TDiskInfo::cbDividerSelectorChange);
    connect(lvDazovoRuzi, &QTreeView::doubleClicked, this, [this] {
        if (IsFolderView(CurrentTab())) {
            pmLV_ProchazetClick();
        }
    });
}

void TDiskInfo::buildMenus()
{
    pmShellView = named(new QMenu(this), "pmShellView");
    pmExplore = named(pmShellView->addAction(QStringLiteral("Procházet vybranou složku")), "pmExplore");
    pmShellView->addSeparator();
    pmRefresh = named(pmShellView->addAction(QStringLiteral("Obnovit")), "pmRefresh");
    pmListViewMenu = named(new QMenu(this), "pmListViewMenu");
    pmLV_Prochazet = named(pmListViewMenu->addAction(QStringLiteral("Procházet")), "pmLV_Prochazet");
    pmChartMenu = named(new QMenu(this), "pmChartMenu");
    pmChart_Refresh = named(pmChartMenu->addAction(QStringLiteral("Obnovit")), "pmChart_Refresh");

    connect(pmExplore, &QAction::triggered, this, &TDiskInfo::pmExploreClick);
    connect(pmRefresh, &QAction::triggered, this, &TDiskInfo::pmRefreshClick);
    connect(pmLV_Prochazet, &QAction::triggered, this, &TDiskInfo::pmLV_ProchazetClick);
    connect(pmChart_Refresh, &QAction::triggered, this, &TDiskInfo::btnRefreshClick);
    connect(ShellTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmShellView->popup(ShellTreeView->viewport()->mapToGlobal(pos)); });
    connect(Chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmChartMenu->popup(Chart->mapToGlobal(pos)); });
    connect(lvDazovoRuzi, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (lvDazovoRuzi->contextMenuPolicy() == Qt::CustomContextMenu) {
            pmListViewMenu->popup(lvDazovoRuzi->viewport()->mapToGlobal(pos));
        }
    });
}

// ---------------------------------------------------------------------------
// Life

void TDiskInfo::FormCreate()
{
    StopStamp = -1.0;
    NotYetActivated = true;
    ReloadTree();
    const bool graphic = settings().flag(Setting::DazovoRuziDefaultGraphics);
    pgDisplayMode->setCurrentWidget(graphic ? tsh1Graficky : tsh2Podrobne);
    {
        const QSignalBlocker blocker(cbDividerSelector);
        cbDividerSelector->setCurrentIndex(2);
    }
    cbDividerSelectorChange();
}

void TDiskInfo::FormDestroy()
{
    if (DiskInfo == this) {
        DiskInfo = nullptr;
    }
}

void TDiskInfo::FormActivate()
{
    NotYetActivated = false;
}

void TDiskInfo::FormShow()
{
    // A window manager may activate the window late or never; being shown is
    // what lets the first tree selection scan.
    NotYetActivated = false;
    if (MainWindow* main = mainWindow()) {
        main->SetFormPosit(main->mainWidget(), this);
    }
    ShellTreeView->setFocus();
}

bool TDiskInfo::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return TFormEvents<QDialog>::event(event);
}

void TDiskInfo::FormCloseQuery(bool& CanClose)
{
    CanClose = StopStamp == -1.0;
    // A running scan stops at its next test and then closes the window.
    StopStamp = -3.0;
}

void TDiskInfo::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TDiskInfo::FormClose()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_runDepth > 0) {
        // A run is still unwinding: freed when its last frame leaves.
        m_freeWhenIdle = true;
    } else {
        deleteLater();
    }
}

void TDiskInfo::reject()
{
    close();
}

void TDiskInfo::btnCloseClick()
{
    close();
}

// ---------------------------------------------------------------------------
// The tree

QList<FolderTreeModel::Drive> TDiskInfo::TreeDrives() const
{
    QList<FolderTreeModel::Drive> drives;
    if (TDiskList* list = mainDiskList()) {
        for (int i = 0; i < list->Count(); ++i) {
            const TDiskRecord* record = list->GetItem(i);
            const QString name = record->VolumeLabel.isEmpty() ? record->GetTypeName() : record->VolumeLabel;
            const QString letter = QString(record->GetLetter()) + QLatin1Char(':');
            drives.append({record->GetRoot(), name.isEmpty() ? letter : name + QStringLiteral(" (") + letter + ')'});
        }
        return drives;
    }
    for (const platform::DriveMapping& drive : platform::mappedDrives()) {
        const QString letter = QString(drive.letter) + QLatin1Char(':');
        drives.append({letter + QLatin1Char('\\'), letter});
    }
    return drives;
}

void TDiskInfo::ReloadTree()
{
    TreeModel->SetDrives(TreeDrives());
}

bool TDiskInfo::SetTreePath(const QString& Path)
{
    const QModelIndex index = TreeModel->IndexOfPath(Path);
    if (!index.isValid()) {
        return false;
    }
    ShellTreeView->expand(index.parent());
    ShellTreeView->setCurrentIndex(index);
    ShellTreeView->scrollTo(index);
    return true;
}

QString TDiskInfo::SelectedTreePath() const
{
    return FolderTreeModel::PathOf(ShellTreeView->currentIndex());
}

void TDiskInfo::ShellTreeViewChange()
{
    if (StopStamp > 0.0) {
        StopStamp = -2.0;
    }
    const QString path = SelectedTreePath();
    if (path.isEmpty()) {
        return;
    }
    PendingPath = path;
    if (StopStamp == -1.0) {
        RefreshData(PendingPath, true);
    }
}

void TDiskInfo::pmRefreshClick()
{
    const QString path = SelectedTreePath();
    const platform::ReentryGuard reloading(m_treeReloading);
    ReloadTree();
    if (!path.isEmpty()) {
        SetTreePath(path);
    }
}

void TDiskInfo::pmExploreClick()
{
    const QString path = SelectedTreePath();
    if (!path.isEmpty()) {
        Explore(platform::includeTrailingBackslash(path));
    }
}

void TDiskInfo::pmLV_ProchazetClick()
{
    const QString folder = SelectedTreePath();
    if (folder.isEmpty()) {
        return;
    }
    const QModelIndex row = lvDazovoRuzi->currentIndex();
    if (!row.isValid() || !lvDazovoRuzi->selectionModel()->isSelected(row.siblingAtColumn(0))) {
        Explore(folder);
        return;
    }
    // The row's folder by its Windows name, not by the text the list shows.
    const std::vector<ViewRow>& rows = ListModel->Rows();
    if (row.row() < 0 || row.row() >= static_cast<int>(rows.size())) {
        Explore(folder);
        return;
    }
    Explore(platform::includeTrailingBackslash(folder) + rows[static_cast<std::size_t>(row.row())].Caption);
}

// ---------------------------------------------------------------------------
// Buttons and views

void TDiskInfo::btnRefreshClick()
{
    RefreshData(SelectedTreePath(), true);
}

void TDiskInfo::btnPrerusitClick()
{
    StopStamp = -2.0;
    ScanAborted = true;
}

void TDiskInfo::btnSwitchModeClick()
{
    pgDisplayMode->setCurrentWidget(pgDisplayMode->currentWidget() == tsh1Graficky ? tsh2Podrobne : tsh1Graficky);
}

void TDiskInfo::BitBtn1Click()
{
    EditSettings(this, SettingsPage::DazovoRuzi);
}

void TDiskInfo::btnHelpClick()
{
    ShowHelpTopicOrSay(this, QStringLiteral("dazovoruzi/index.htm"));
}

int TDiskInfo::CurrentTab() const
{
    return tcVyberZobrazeni->currentIndex();
}

QString TDiskInfo::UnitText() const
{
    return UnitName(cbDividerSelector->currentIndex());
}

void TDiskInfo::tcVyberZobrazeniChanging(bool& AllowChange)
{
    AllowChange = StopStamp == -1.0;
    if (!AllowChange) {
        platform::messageBox(this, QStringLiteral("Při načítání dat nelze měnit záložky."),
                             QStringLiteral("Upozornění..."), platform::MB_OK | platform::MB_ICONWARNING);
    }
}

bool TDiskInfo::eventFilter(QObject* watched, QEvent* event)
{
    // The tab bar asks before it changes the view.
    if (watched == tcVyberZobrazeniTabs) {
        int target = -1;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                target = tcVyberZobrazeniTabs->TabAt(press->position().toPoint());
            }
        } else if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_Right:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
                target = -2; // some other tab
                break;
            default:
                break;
            }
        }
        if (target == -2 || (target >= 0 && target != CurrentTab())) {
            bool allow = true;
            tcVyberZobrazeniChanging(allow);
            if (!allow) {
                return true;
            }
        }
    }
    return TFormEvents<QDialog>::eventFilter(watched, event);
}

void TDiskInfo::tcVyberZobrazeniChange()
{
    const int tab = CurrentTab();
    NumberFormat = ViewNumberFormat(tab, Divider);
    const DiskInfoView& view = ViewOfTab(tab);
    Chart->chart()->setTitle(view.ChartTitle);
    ListModel->SetHeadings(view.Column0, view.Column1);
    // The folder views open a row's folder from the list; the type views do not.
    lvDazovoRuzi->setContextMenuPolicy(IsFolderView(tab) ? Qt::CustomContextMenu : Qt::NoContextMenu);
    if (!ScanAborted && StopStamp == -1.0) {
        RefreshData(SelectedTreePath(), false);
    }
}

void TDiskInfo::cbDividerSelectorChange()
{
    Divider = UnitDivider(cbDividerSelector->currentIndex());
    tcVyberZobrazeniChange();
}

int TDiskInfo::MaxPieSlices() const
{
    return settings().number(Setting::DazovoRuziMaxPieSplit);
}

// ---------------------------------------------------------------------------
// A run: the scan (DiskInfoScan) and the display

void TDiskInfo::ScanProgressText(const QString& Text)
{
    lbProgress->setText(Text);
}

void TDiskInfo::ScanProgressMax(int Max)
{
    ProgressBar->setMaximum(std::max(0, Max));
}

void TDiskInfo::ScanProgressPosition(int Position)
{
    ProgressBar->setValue(Position);
}

void TDiskInfo::RefreshData(QString Path, bool Rescan)
{
    ScanAborted = false;
    if (NotYetActivated) {
        return;
    }
    const RunFrame frame(this, m_runDepth, m_freeWhenIdle);
    const quint64 run = BeginRun();
    StopStamp = Rescan ? 0.0 : 1.0;
    PendingPath.clear();
    PrepareRun();
    bool failed = false;
    if (Rescan) {
        failed = !ScanFolder(Path, run);
    }
    btnPrerusit->setEnabled(false);
    // A run superseded by a newer one leaves the views to it.
    if (!failed && !Superseded(run)) {
        DisplayData(run);
    }
    EndRun();
}

void TDiskInfo::PrepareRun()
{
    plRightControls->hide();
    btnPrerusit->setEnabled(true);
    lbProgress->show();
    ChartSeries->clear();
    m_pieRows.clear();
    ListModel->Clear();
    lbRootInfo2->clear();
    lbProgress->setText(QStringLiteral("Zjišťuji adresářovou strukturu..."));
    ProgressBar->setMaximum(0);
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void TDiskInfo::DisplayData(quint64 Run)
{
    const int tab = CurrentTab();
    const quint32 divider = Divider;
    const QString unit = UnitText();
    const auto stillRunning = [&] { return StopStamp > 0.0 && !Superseded(Run); };

    lbProgress->setText(QStringLiteral("Zobrazuji informace..."));
    ProgressBar->setMaximum(std::max(0, DirInfo->Count() - 1));
    std::vector<ViewRow> rows;
    for (int i = 0; i < DirInfo->Count() && StopStamp > 0.0; ++i) {
        ProgressBar->setValue(i);
        ProcessMessages();
        // What ran meanwhile may have stopped this run or replaced it.
        if (!stillRunning()) {
            return;
        }
        const TDirInfoItem& item = *DirInfo->Items(i);
        if (i == 0) {
            lbRootInfo2->setText(RootSummary(item, divider, unit));
            if (!IsFolderView(tab)) {
                break;
            }
            continue;
        }
        rows.push_back(FolderRow(item, tab, divider, unit));
        ListModel->AddRow(rows.back());
    }
    if (!IsFolderView(tab)) {
        ProgressBar->setMaximum(std::max(0, ExtInfo->Count() - 1));
        for (int i = 0; i < ExtInfo->Count() && StopStamp > 0.0; ++i) {
            rows.push_back(ExtensionRow(*ExtInfo->Items(i), tab, divider, unit));
            ListModel->AddRow(rows.back());
            ProgressBar->setValue(i);
            ProcessMessages();
            if (!stillRunning()) {
                return;
            }
        }
    }
    ShowPie(rows);
    ListModel->Sort();
}

void TDiskInfo::ShowPie(const std::vector<ViewRow>& Rows)
{
    m_pieRows = Rows;
    m_pieLimit = PieColourCount;
    BuildPie();
    m_legendFit->start();
}

void TDiskInfo::BuildPie()
{
    ChartSeries->clear();
    std::vector<double> values;
    values.reserve(m_pieRows.size());
    for (const ViewRow& row : m_pieRows) {
        values.push_back(row.Value);
    }
    const QString format = ViewValueFormat(CurrentTab(), Divider, UnitText());
    const std::vector<PieSlice> slices =
        CapPieSlices(PieSlices(m_pieRows, OtherSliceThreshold(values, MaxPieSlices())), m_pieLimit);
    double total = 0;
    for (const PieSlice& slice : slices) {
        total += slice.Value;
    }
    QList<QPieSlice*> pieSlices;
    for (const PieSlice& slice : slices) {
        const QString value = FormatFloat(format, slice.Value);
        auto* pieSlice = new QPieSlice(value, slice.Value);
        pieSlice->setLabelFont(m_chartFont);
        pieSlice->setLabelArmLengthFactor(0.08);
        pieSlice->setProperty("caption", slice.Label);
        const QColor colour = slice.Other ? PieOtherColor() : PieSliceColor(int(pieSlices.size()));
        pieSlice->setColor(colour);
        // White edges part the slices; a narrow slice is edged in its own
        // colour, or the white would cover it and its legend line would name
        // a slice no one can see.
        pieSlice->setBorderColor(slice.Value < total * 0.03 ? colour : QColor(Qt::white));
        pieSlices.append(pieSlice);
    }
    ChartSeries->append(pieSlices);
    ShowPieLabelsThatFit(ChartSeries, Chart->chart()->plotArea(), kPieSize);
    // The legend lists each slice's caption with its value.
    const QList<QLegendMarker*> markers = Chart->chart()->legend()->markers(ChartSeries);
    for (QLegendMarker* marker : markers) {
        SetWholeLegendLine(qobject_cast<QPieLegendMarker*>(marker));
    }
}

bool TDiskInfo::ShortenLegendNames()
{
    // The legend cuts a line it has no room for at its end, the figure first.
    // Such a line keeps its figure and gives up the end of its name instead,
    // down to what the legend showed of it.
    const QLegend* legend = Chart->chart()->legend();
    std::vector<const QGraphicsItem*> lines;
    for (const QGraphicsItem* child : legend->childItems()) {
        for (const QGraphicsItem* item : child->childItems()) {
            const QGraphicsObject* object = item->toGraphicsObject();
            if (object && object->inherits("LegendMarkerItem") && item->isVisible()) {
                lines.push_back(item);
            }
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->scenePos().y() < b->scenePos().y();
    });
    const QList<QLegendMarker*> markers = legend->markers(ChartSeries);
    if (lines.size() != std::size_t(markers.size())) {
        return false;
    }
    const QFontMetricsF metrics(legend->font());
    bool changed = false;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        auto* marker = qobject_cast<QPieLegendMarker*>(markers[i]);
        QString drawn;
        for (const QGraphicsItem* item : lines[std::size_t(i)]->childItems()) {
            if (item->type() == QGraphicsTextItem::Type) {
                // Raw: the plain text turns the no-break spaces of the figures into spaces.
                drawn = static_cast<const QGraphicsTextItem*>(item)->document()->toRawText();
            }
        }
        if (!marker) {
            continue;
        }
        // A cut line reads as its beginning and "...".
        const QString line = marker->property("line").toString();
        if (!drawn.endsWith(QLatin1String("...")) || !line.startsWith(drawn.chopped(3)) || drawn == line) {
            continue;
        }
        const QString name = platform::displayName(marker->slice()->property("caption").toString());
        const QString figure = LegendFigure(marker->slice()->label());
        const qreal room = metrics.horizontalAdvance(drawn);
        // Where not even the figure fits, the line keeps the beginning of its
        // name rather than of its figure.
        QString shortName = name;
        if (room >= metrics.horizontalAdvance(QChar(0x2026) + figure)) {
            shortName = metrics.elidedText(name, Qt::ElideRight, room - metrics.horizontalAdvance(figure));
            if (shortName.isEmpty()) {
                shortName = QChar(0x2026);
            }
        }
        if (shortName + figure != line) {
            SetLegendLine(markers[i], shortName, marker->slice()->label());
            changed = true;
        }
    }
    return changed;
}

int TDiskInfo::LegendCapacity() const
{
    // The legend's lines are its marker items, one below the other within
    // the legend's margins (centred when they take less than its height).
    const QLegend* legend = Chart->chart()->legend();
    qreal line = 0;
    const QList<QGraphicsItem*> children = legend->childItems();
    for (const QGraphicsItem* child : children) {
        for (const QGraphicsItem* item : child->childItems()) {
            const QGraphicsObject* object = item->toGraphicsObject();
            if (object && object->inherits("LegendMarkerItem") && item->isVisible()) {
                line = std::max(line, item->boundingRect().height());
            }
        }
    }
    if (line <= 0 || !legend->layout()) {
        return -1;
    }
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    legend->layout()->getContentsMargins(&left, &top, &right, &bottom);
    return static_cast<int>((legend->size().height() - top - bottom) / line);
}

void TDiskInfo::FitLegend()
{
    if (m_pieRows.empty() || ChartSeries->count() == 0) {
        return;
    }
    const int capacity = LegendCapacity();
    if (capacity < 0) {
        return;
    }
    std::vector<double> values;
    for (const ViewRow& row : m_pieRows) {
        values.push_back(row.Value);
    }
    const int whole = static_cast<int>(std::min<std::size_t>(
        PieSlices(m_pieRows, OtherSliceThreshold(values, MaxPieSlices())).size(), PieColourCount));
    // At least the largest slice and "Ostatní", however small the legend.
    const int wanted = std::min(std::max(capacity, 2), whole);
    if (wanted != ChartSeries->count()) {
        m_pieLimit = wanted;
        BuildPie();
        m_legendFit->start();
        return;
    }
    QChart* chart = Chart->chart();
    QLegend* legend = chart->legend();
    if (chart->size().width() != m_legendLinesWidth) {
        // A chart of another width gives the legend another width: its lines
        // are shortened anew from their whole names.
        m_legendLinesWidth = chart->size().width();
        const QList<QLegendMarker*> markers = legend->markers(ChartSeries);
        for (QLegendMarker* marker : markers) {
            SetWholeLegendLine(qobject_cast<QPieLegendMarker*>(marker));
        }
        legend->layout()->invalidate();
        chart->layout()->activate();
        legend->layout()->activate();
    }
    // The legend lays the shorter lines out at once: a line it still cuts
    // is shortened further.
    for (int round = 0; round < 3 && ShortenLegendNames(); ++round) {
        legend->layout()->invalidate();
        legend->layout()->activate();
    }
}

void TDiskInfo::EndRun()
{
    lbProgress->clear();
    lbProgress->hide();
    ProgressBar->hide();
    plRightControls->show();
    btnPrerusit->setEnabled(false);
    if (StopStamp == -3.0) {
        StopStamp = -1.0;
        // A closing window scans nothing more.
        PendingPath.clear();
        close();
        return;
    }
    if (!PendingPath.isEmpty()) {
        RefreshData(PendingPath, true);
    } else {
        StopStamp = -1.0;
    }
}
