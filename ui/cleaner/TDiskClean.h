#pragma once

// "Quorvelle - [DiskCleaner (čistí Váš disk)]": the cleaner window. Its pages
// search the ticked search paths for junk files (by mask groups and
// categories), big files and duplicate files, and measure and clear the
// data of Internet Explorer and Firefox. It owns the five engine objects
// that do the work; the result window, the group editors and the main
// window's summary read and change them in place. Its state lives in the
// cleaner settings file "vostrelly.ini": read when the window is made,
// written when it closes.
//
// One window at most (DiskClean); it frees itself when closed. While a
// search or a browser operation runs, the window is not idle and refuses to
// close.
//
// The sources: TDiskClean.cpp (life, search paths, selectors, junk search,
// group editors, help), TDiskCleanLayout.cpp (the pages), TDiskCleanBigFiles.cpp,
// TDiskCleanTwins.cpp (the big-file and duplicate searches) and
// TDiskCleanBrowsers.cpp (the Internet Explorer and Firefox pages).

#include "core/IniFiles.h"
#include "ui/cleaner/TwinsSearch.h"
#include "ui/shared/FormEvents.h"
#include "ui/shared/TaskWindows.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class DuplicateSearch;
class TDiskCleaner;
class TFileSearcher;
class TFireFox;
class TInternetExplorer;
struct DiskCleanerSettings;

class TDiskClean : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDiskClean(QWidget* AOwner = nullptr);
    ~TDiskClean() override;

    // Pages.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Odpadky"
    QWidget* TabSheet3 = nullptr; // "Velké soubory"
    QWidget* TabSheet4 = nullptr; // "Dvojníci"
    QWidget* TabSheet5 = nullptr; // "MRUs" (hidden)
    QWidget* TabSheet2 = nullptr; // "Internet Explorer"
    QWidget* TabSheet7 = nullptr; // "Mozilla Firefox"

    // Junk page.
    QGroupBox* GroupBox1 = nullptr; // "Možnosti čištění"
    QListWidget* TrashGroupSelector = nullptr;
    QPushButton* Button7 = nullptr; // "Upřesnit skupiny odpadků a další složky..."
    QPushButton* BitBtn4 = nullptr; // "Hledat odpadky!"

    // Big-file page.
    QGroupBox* GroupBox5 = nullptr; // "Jaké soubory hledat"
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* edMaxFileSize = nullptr;
    QComboBox* cbDividerSelector = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* Label3 = nullptr; // "největších souborů"
    QRadioButton* RadioButton5 = nullptr;
    QPushButton* BitBtn8 = nullptr; // "Hledat velké soubory!"

    // Duplicate page.
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet6 = nullptr; // "Parametry hledání"
    QWidget* tabFiltry = nullptr; // "Filtr souborů"
    QGroupBox* GroupBox6 = nullptr;
    QCheckBox* CheckBox12 = nullptr; // name
    QCheckBox* CheckBox13 = nullptr; // length
    QCheckBox* CheckBox14 = nullptr; // date
    QCheckBox* CheckBox15 = nullptr; // case
    QCheckBox* cbCRC32 = nullptr;    // content
    QLabel* Label18 = nullptr;
    QGroupBox* GroupBox7 = nullptr;       // "Umístění dvojníků"
    QRadioButton* RadioButton7 = nullptr; // one drive
    QRadioButton* RadioButton6 = nullptr; // different drives
    QListWidget* TwinsGroupSelector = nullptr;
    QPushButton* Button1 = nullptr;  // "Upřesnit filtry..."
    QPushButton* BitBtn10 = nullptr; // "Hledat dvojníky!"

    // Internet Explorer page.
    QGroupBox* GroupBox8 = nullptr; // sizes
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* btnIEGetValues = nullptr;
    QGroupBox* GroupBox9 = nullptr; // quick deletion
    QCheckBox* cbIEFiles = nullptr;
    QCheckBox* cbIECookies = nullptr;
    QCheckBox* cbIEHistory = nullptr;
    QPushButton* btnIEDeleteFiles = nullptr;
    QGroupBox* GroupBox10 = nullptr; // "Další možnost"
    QPushButton* BitBtn12 = nullptr;

    // Firefox page.
    QGroupBox* gbFFValues = nullptr;
    QLabel* lbFFPocetProfilu = nullptr;
    QLabel* lbFFCacheSize = nullptr;
    QLabel* lbFFHistorySize = nullptr;
    QLabel* lbFFCookiesSize = nullptr;
    QLabel* lbFFFormsHistorySize = nullptr;
    QPushButton* btnFFGetValues = nullptr;
    QGroupBox* gbFFDeleteFiles = nullptr;
    QCheckBox* cbFFCache = nullptr;
    QCheckBox* cbFFCookies = nullptr;
    QCheckBox* cbFFHistory = nullptr;
    QCheckBox* cbFFFormsHistory = nullptr;
    QPushButton* btnFFDeleteFiles = nullptr;
    QFrame* shFireFoxInfo = nullptr;
    QLabel* lbFireFoxInfo = nullptr;

    // Below the pages.
    QPushButton* BitBtn3 = nullptr; // "Možnosti..."
    QPushButton* BitBtn2 = nullptr; // "Nápo&věda"
    QPushButton* BitBtn1 = nullptr; // "Zavřít"

    // The search paths, moved onto the active search page.
    QGroupBox* GroupBox4 = nullptr; // "Výběr umístění"
    QLabel* Label1 = nullptr;
    QListWidget* PathSelector = nullptr;
    QPushButton* BitBtn5 = nullptr; // "&Přidat..."
    QToolButton* sbPridatDropdown = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* PridatVseMistni = nullptr;
    QAction* PridatVseVymenne = nullptr;
    QAction* PridatVseSitove = nullptr;
    QPushButton* BitBtn9 = nullptr; // "O&debrat"
    QToolButton* sbOdebratDropdown = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* OdebratVsechnyPolozky = nullptr;
    QPushButton* BitBtn11 = nullptr; // "Zobraz &vybraný..."
    QLabel* Label2 = nullptr;        // "Přidat cestu ručně:"
    QLineEdit* Edit1 = nullptr;
    QPushButton* AddButton = nullptr; // "Přidat &ručně"

    QTimer* Timer1 = nullptr; // the checksum speed display

    // Fields.
    bool Idle = true;
    std::unique_ptr<TDiskCleaner> TrashCleaner;
    std::unique_ptr<TFileSearcher> TwinsSearcher;
    std::unique_ptr<TFileSearcher> BigFilesSearcher;
    std::unique_ptr<TFireFox> FireFoxCleaner;
    std::unique_ptr<TInternetExplorer> IECleaner;

    // Settings file.
    void ReadINIs();
    // False when the settings file could not be saved (it then keeps what it held).
    bool WriteINIs();
    void SetDefaultTwinsGroups();
    void ReadTwinsGroups();
    bool WriteTrashGroups();
    bool WriteTwinsGroups();
    // Says in a box that the settings file was not saved, when it was not; returns saved.
    bool saveOrSay(bool saved);

    // Search paths.
    bool CollectSearchPaths(TFileSearcher* Searcher, bool ShowError);
    void AddButtonClick();
    void Edit1Change();
    void BitBtn5Click();
    void BitBtn9Click();
    void BitBtn11Click();
    void OdebratVsechnyPolozkyClick();
    void AddLocalDrives();
    void AddRemovableDrives();
    void AddNetworkDrives();
    void sbPridatDropdownClick(QToolButton* Sender);

    // Selectors.
    void FillTrashGroupSelector();
    void ApplyTrashGroupSelection(QListWidget* Selector);
    void FillTwinsGroupSelector();
    void ApplyTwinsGroupSelection(QListWidget* Selector);
    void AddSelectorHeader(QListWidget* ListBox, const QString& Text);
    void AddSelectorItem(const QString& Text, bool Checked);

    // Pages and buttons.
    void PageControl1Change();
    void Button6Click(); // the junk search
    void Button7Click(); // the junk group editor
    void Button1Click(); // the duplicate group editor
    void BitBtn3Click(); // settings
    void BitBtn2Click(); // help

    // Big files.
    bool CheckMaxFileSize();
    void Button9Click();
    void cbDividerSelectorClick();
    void SpinEdit2Click();

    // Duplicates.
    TTwinsOptions TwinsOptions() const;
    void StartDuplicatesClick();
    void FileSearchResultSort();
    void Timer1Timer();
    void CheckBox12Click();
    void cbCRC32Click();

    // Browsers.
    void InitFireFoxTab();
    void btnIEGetValuesClick();
    void btnIEDeleteFilesClick();
    void BitBtn12Click();
    void btnFFGetValuesClick();
    void btnFFDeleteFilesClick();

public slots:
    // Escape is "Zavřít".
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyScope;

    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void buildTrashPage();
    void buildBigFilesPage();
    void buildTwinsPage();
    void buildInternetExplorerPage();
    void buildFireFoxPage();
    void buildPathBox();
    void connectControls();

    // The junk groups from the file (the defaults when it holds none).
    void readTrashGroups();
    void applySettings(const DiskCleanerSettings& Settings);
    DiskCleanerSettings collectSettings() const;
    // Adds a search path line, ticked and selected.
    void addPath(const QString& Path);
    // Asks whether to add a path that is not an existing folder.
    bool confirmPath(const QString& Path);
    void addDrivesOfType(int DriveType, const QString& Question);
    void setTwinsOptionEnabling();
    // The progress box without bar, abort or animation, for the browser pages.
    void showBrowserProgress(const QString& Text1);
    // The checksum stage under InfoBox2; false when it was aborted.
    // Ends the hand-over once its box shows, and starts another for the box
    // that follows when the checksums are complete.
    bool runTwinsChecksums(DuplicateSearch& search, std::optional<TaskWindowHandOver>& handOver);
    // The result window on the searcher's list, modally, deletion blocked.
    void showResults(TFileSearcher* Searcher, int Mode);

    // What "vostrelly.ini" held when this window read or wrote it: a save
    // writes only what the user changed here, onto the file as it is then.
    IniBaseline m_iniBaseline;
    // The slot of each search page that holds GroupBox4.
    QVBoxLayout* m_pathSlot1 = nullptr;
    QVBoxLayout* m_pathSlot3 = nullptr;
    QVBoxLayout* m_pathSlot4 = nullptr;
};

extern QPointer<TDiskClean> DiskClean;
