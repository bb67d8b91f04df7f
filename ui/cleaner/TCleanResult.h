#pragma once

// The result window "Podrobné výsledky hledání": the result list of one
// search (junk files, big files or duplicates), read in place from the
// searcher and never copied. The user selects rows (a row's selection is its
// Checked mark), removes them from the list, deletes them from disk unless
// the blocking level forbids it, opens them, and sorts the list.
//
// Opening: make the window (into CleanResult), set SearchResult and
// SearchMode, call SetSafetyLevel, exec() it, then delete it. The searcher
// must outlive the window; every row the window removes leaves the
// searcher's list for good.
//
// While one of its commands walks the rows and pumps events, the window is
// busy: its other commands, its list and its close do nothing until the
// walk ends.

#include "engine/CleanTypes.h"
#include "platform/SaveFileDialog.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/ResultExport.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class CleanResultModel;
class ColumnFitter;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class ResultListView;
class StatusBarPanels;
class TFileInfo;
class TFileInfoItem;
class TFileSearcher;

class TCleanResult : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TCleanResult(QWidget* parent = nullptr);
    ~TCleanResult() override;

    // Components.
    QLabel* PanelTop = nullptr; // the top strip
    ResultListView* ListView1 = nullptr;
    QPushButton* btnVybrat = nullptr; // "&Vybrat"
    QToolButton* sbVybratDropdown = nullptr;
    QPushButton* btnOtevrit = nullptr; // "Otevřít"
    QToolButton* sbOtevritDropDown = nullptr;
    QPushButton* BitBtn5 = nullptr; // "Odebrat ze seznamu"
    QGroupBox* GroupBox1 = nullptr; // "Mazání vybraných"
    QPushButton* Button3 = nullptr; // "Smazat z disku"
    QCheckBox* cbMazatDoKose = nullptr;
    QCheckBox* cbOdstranitRO = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Export výsledků"
    QPushButton* BitBtn1 = nullptr; // "Uložit do souboru..."
    QCheckBox* cbOpenFileAfterExport = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QFrame* Panel5 = nullptr; // the blocking panel
    QLabel* Label2 = nullptr; // "Mazání souborů"
    QLabel* imSafetyLight = nullptr;
    QLabel* lbSafetyLight = nullptr;
    QPushButton* Button1 = nullptr; // "Změnit..."
    QLabel* Panel7 = nullptr;       // "Legenda"
    QScrollArea* sbLegenda = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Zavřít"
    QPushButton* BitBtn8 = nullptr; // "&Nápověda"
    StatusBarPanels* StatusBar1 = nullptr;
    // The export's save dialog; it keeps the last name and format chosen.
    platform::SaveFileRequest sdExport;

    // The list's context menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* pmSmazat = nullptr;
    QAction* pmOdebrat = nullptr;
    QAction* pmOtevritAsociovanym = nullptr;
    QAction* pmOtevritJakoText = nullptr;
    QAction* pmOtevritSlozku = nullptr;
    QMenu* pmSeradit = nullptr;
    QMenu* pmVyber = nullptr;
    QAction* pmVyberVsechny = nullptr;
    QAction* pmVyberMaska = nullptr;
    QAction* PMZeroesM = nullptr;
    QAction* pmVyberSlozku = nullptr;
    QAction* pmZrusVyber = nullptr;
    QAction* pmInvertujVyber = nullptr;
    // The drop-down menus of "&Vybrat" and "Otevřít".
    QMenu* pm2 = nullptr;
    QAction* pm2SelectAll = nullptr;
    QAction* pm2Deselect = nullptr;
    QAction* pm2Invert = nullptr;
    QAction* pm2SelectFolder = nullptr;
    QAction* pm2Zeroes = nullptr;
    QAction* pm2ByMask = nullptr;
    QMenu* pm3 = nullptr;
    QAction* pm3OpenShell = nullptr;
    QAction* pm3OpenText = nullptr;
    QAction* pm3OpenFolder = nullptr;

    // Fields.
    int LegendTop = 0;
    int LegendCount = 0;
    // Set while a bulk selection or removal runs: the status refresh then
    // only keeps the row count in step.
    bool Busy = false;
    quint8 SafetyLevel = 0;
    int SortColumn = -1;
    bool ColumnSortDescending = true;
    TFileSearcher* SearchResult = nullptr; // not owned
    int SearchMode = rmJunk;

    void FillStatusBar();
    void DisplayLegend();
    void UpdateLegend() {}
    void AddLegendItem(const QString& Name, TColor Color);
    // 0 "Bez omezení", 1 "Střední omezení", 2 "Blokováno" (deletion
    // refused); another value is stored without a change of the display.
    void SetSafetyLevel(quint8 Level);
    quint8 GetSafetyLevel() const { return SafetyLevel; }
    // "mossbrin.ini" in the Windows folder: "Delete to recycle bin".
    void ReadINIs();
    void WriteINIs();
    // The per-file question: answer 0 delete, 1 skip, 2 stop.
    void ConfirmDeleteFile(TFileSearcher* Sender, const QString& FileName, quint8& Answer);
    void RenumberTwinGroups(int& F);

    // The list's selection changes: row -1 clears every mark.
    void ListView1SelectItem(int Row, bool Selected);
    void ListView1DataStateChange(int StartIndex, int EndIndex, bool Selected);

    // Commands.
    void SelectAllClick();
    void DeselectAllClick();
    void InvertSelectionClick();
    void pm2SelectFolderClick();
    void PMZeroesMClick();
    void SelectByExtClick();
    // The walk of the select-by-mask command once its dialog said OK.
    void SelectByMask(const TMaskSelectionRule& Rule);
    void Button3Click();
    void BitBtn5Click();
    void OpenShell();
    void pm3OpenTextClick();
    void pm3OpenFolderClick();
    void pmSeraditSkupinaClick(int Tag);
    void ListView1ColumnClick(int Column);
    void Button1Click();
    void BitBtn2Click();
    void pmCloseClick() { BitBtn2Click(); }
    void BitBtn8Click();
    // The export: "Uložit do souboru...".
    void BitBtn1Click();
    // Write every row of the list, in its order, with the list's columns;
    // false when the file could not be written whole (a file of that name
    // then keeps what it held).
    bool SaveToHTML(const QString& FileName);
    bool SaveToCSV(const QString& FileName);
    // What the reports are made of: the rows, the columns as the list shows
    // them, the legend, the colours and the separator of the settings window.
    TResultReport ExportReport() const;
    void sbVybratDropdownClick(QToolButton* Sender);
    void FormResize();

    // True while a command walks the rows.
    bool CommandRunning() const { return m_commandRunning; }
    CleanResultModel* Model() const { return m_model; }

public slots:
    // Closing writes "mossbrin.ini" whichever way the window closes.
    void done(int result) override;
    // Escape is "Zavřít".
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CommandScope;
    friend class CommandScope;

    void buildWindow();
    void buildMenus();
    TFileInfo* list() const;
    const TFileInfoItem* firstSelectedRow() const;
    // Hides the list for a walk, and shows and focuses it again.
    void hideList();
    void showList();
    void setGaugeMax(int maximum);
    // Visits every row; every step rows the gauge moves to the row index
    // divided by gaugeDivisor and events run.
    void walkRows(int step, int gaugeMax, int gaugeDivisor, const std::function<void(TFileInfoItem&)>& visit);
    // A selection command's walk: the list hidden, every row's mark set to
    // what selected says, then the list and the status bar shown again.
    void bulkSelect(bool busy, int step, int gaugeMax, int gaugeDivisor,
                    const std::function<bool(const TFileInfoItem&)>& selected);
    // The rows are re-sorted: the view follows.
    void afterSort();
    // Sorts the rows as TFileInfo::Sort does, the window answering meanwhile.
    void sortRows(TFileInfo& rows, quint8 column, bool descending);
    TColor nonDeletedColor() const;

    CleanResultModel* m_model = nullptr;
    QWidget* m_listHolder = nullptr;
    ColumnFitter* m_columnFitter = nullptr; // owned by ListView1
    void FitColumns();
    QWidget* m_legendBox = nullptr;
    bool m_commandRunning = false;
    // While a deletion given up on a drive may still complete: its row
    // leaves the list, and the totals follow, once it has.
    QTimer* m_lateDeletions = nullptr;
    void SettleLateDeletions();
};

extern QPointer<TCleanResult> CleanResult;
