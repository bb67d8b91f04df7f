#pragma once

// "Quorvelle - [DazovoRuzi]": the folder-statistics window. The user picks a
// folder in the tree on the left; the right side shows one of five views of
// it (its direct subfolders by size, file count or subfolder count, or the
// file types of the whole tree by size or count) as a pie chart or a sorted
// list, with the folder's own totals under the chart.
//
// The scan and the display run on the UI thread and pump events (the scan
// part is DiskInfoScan); while one runs, the tree, the abort button, the close
// request and the chart's "Obnovit" still act, through StopStamp, PendingPath
// and ScanAborted only. The window is not modal; at most one exists, in the
// global DiskInfo, and it frees itself when closed (never while one of its
// runs is still on the stack).

#include "ui/info/DiskInfoScan.h"
#include "ui/info/DiskInfoViews.h"
#include "ui/info/FolderTreeModel.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

class DiskInfoListModel;
class MultiRowTabBar;
class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QMenu;
class QPieSeries;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeView;

class TDiskInfo : public TFormEvents<QDialog>, public DiskInfoScan
{
    Q_OBJECT

public:
    explicit TDiskInfo(QWidget* AOwner = nullptr);
    ~TDiskInfo() override;

    // Left panel.
    QSplitter* Splitter1 = nullptr;
    QLabel* Label1 = nullptr; // "Vyberte složku pro analýzu:"
    QTreeView* ShellTreeView = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "Možnosti..."
    QPushButton* btnPrerusit = nullptr; // "Přerušit načítání"
    // Right panel: the five views as tabs (the tab widget holds empty pages;
    // its multi-row tab bar is what shows), and the chart and list pages.
    QTabWidget* tcVyberZobrazeni = nullptr;
    MultiRowTabBar* tcVyberZobrazeniTabs = nullptr;
    QStackedWidget* pgDisplayMode = nullptr;
    QWidget* tsh1Graficky = nullptr;
    QChartView* Chart = nullptr;
    QPieSeries* ChartSeries = nullptr;
    QLabel* lbRootInfo2 = nullptr;
    QWidget* tsh2Podrobne = nullptr;
    QTreeView* lvDazovoRuzi = nullptr;
    // Bottom.
    QLabel* lbProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QWidget* plRightControls = nullptr;
    QPushButton* btnRefresh = nullptr;    // "Aktualizovat"
    QPushButton* btnSwitchMode = nullptr; // "Graficky / textově"
    QComboBox* cbDividerSelector = nullptr;
    QPushButton* btnClose = nullptr;
    // Menus.
    QMenu* pmShellView = nullptr;
    QAction* pmExplore = nullptr;
    QAction* pmRefresh = nullptr;
    QMenu* pmListViewMenu = nullptr;
    QAction* pmLV_Prochazet = nullptr;
    QMenu* pmChartMenu = nullptr;
    QAction* pmChart_Refresh = nullptr;
    // The tree reports a new selection after this delay (4 ms).
    QTimer* trTreeChange = nullptr;

    FolderTreeModel* TreeModel = nullptr;
    DiskInfoListModel* ListModel = nullptr;

    // Window state.
    QString PendingPath;
    QString NumberFormat;
    quint32 Divider = 0;
    bool ScanAborted = false;
    bool NotYetActivated = false;

    // Selects Path's folder in the tree, which reports the change after its
    // delay (and so starts a scan). False when the tree has no such folder.
    bool SetTreePath(const QString& Path);
    // The Windows path of the selected tree folder; empty when none is.
    QString SelectedTreePath() const;
    // The tab of the current view (0..4).
    int CurrentTab() const;

    // With Rescan, scans Path afresh and displays it; without, redisplays the
    // stored results in the current view. Path is taken by value: callers
    // pass PendingPath, which the run clears.
    void RefreshData(QString Path, bool Rescan);

    // Handlers.
    void FormActivate();
    void ShellTreeViewChange();
    void btnRefreshClick();
    void tcVyberZobrazeniChanging(bool& AllowChange);
    void tcVyberZobrazeniChange();
    void cbDividerSelectorChange();
    void btnSwitchModeClick();
    void btnPrerusitClick();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void btnCloseClick();
    void BitBtn1Click();
    void btnHelpClick();
    void pmExploreClick();
    void pmLV_ProchazetClick();
    void pmRefreshClick();

public slots:
    // Escape closes the window like its close box.
    void reject() override;

protected:
    void FormShow() override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void ScanProgressText(const QString& Text) override;
    void ScanProgressMax(int Max) override;
    void ScanProgressPosition(int Position) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void buildMenus();
    void PrepareRun();
    void DisplayData(quint64 Run);
    void EndRun();
    void ShowPie(const std::vector<ViewRow>& Rows);
    void BuildPie();
    // Rebuilds the pie when its legend holds fewer or more lines than it has
    // slices (after a new pie, a change of the chart's size).
    void FitLegend();
    // The legend lines that fit the legend's height; -1 before it is laid out.
    int LegendCapacity() const;
    // Shortens the names of the legend lines the legend has cut; true when
    // a line changed.
    bool ShortenLegendNames();
    QList<FolderTreeModel::Drive> TreeDrives() const;
    void ReloadTree();
    int MaxPieSlices() const;
    QString UnitText() const;

    // RefreshData frames on the stack; the window is freed only when none is.
    int m_runDepth = 0;
    bool m_freeWhenIdle = false;
    bool m_closed = false;
    // Set while the tree is re-read: its selection changes are not reported.
    bool m_treeReloading = false;
    // The marks' and the legend's font: the small dialog font.
    QFont m_chartFont;
    // The rows of the pie shown, and the most slices it may have: every
    // slice has a line of the legend and a colour of its own.
    std::vector<ViewRow> m_pieRows;
    int m_pieLimit = 0;
    QTimer* m_legendFit = nullptr;
    // The chart's width when the legend's lines were last shortened.
    qreal m_legendLinesWidth = -1;
};

extern QPointer<TDiskInfo> DiskInfo;
