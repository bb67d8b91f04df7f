#pragma once

// The Internet-cache window "Quorvelle - [RuzuzariDerar Ozevare (1.0)]": reads
// the whole URL cache once into its record store, lists the entries of the
// ticked kinds, selects them (all, none, inverted, by kind), deletes the
// selected entries from the cache and opens a cached file as text or with
// its associated program.
//
// The main window makes it on demand (its Qt parent, so it never outlives
// the main window) and closes it when the program ends; the window deletes
// itself when closed, which clears ICacheClean. While one of its commands
// runs (they pump events under the progress box) its other commands and its
// close are refused.

#include "engine/TInternetExplorer.h"
#include "ui/cleaner/ICacheRecordStore.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class ColumnFitter;
class ICacheListModel;
class QAction;
class QCheckBox;
class QGroupBox;
class QItemSelection;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class StatusBarPanels;

class TICacheClean : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TICacheClean(QWidget* parent = nullptr);
    ~TICacheClean() override;

    // Components.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Jednoduché zobrazení"
    QTableView* CacheListView = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Zobrazit"
    QCheckBox* CheckBox1 = nullptr; // "Dočasné soubory"
    QCheckBox* CheckBox2 = nullptr; // "Cookies"
    QCheckBox* CheckBox3 = nullptr; // "Historii stránek"
    QPushButton* BitBtn2 = nullptr; // "&Aktualizovat"
    QPushButton* BitBtn3 = nullptr; // "&Otevřít vybraný"
    QToolButton* sbOtevrit = nullptr;
    QPushButton* BitBtn4 = nullptr; // "&Smazat z cache"
    QGroupBox* GroupBox2 = nullptr; // "Internetová cache"
    QPushButton* btnReadCache = nullptr;
    QPushButton* BitBtn5 = nullptr; // "Vybrat"
    QToolButton* sbVybrat = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Průběh"
    QProgressBar* Gauge = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn6 = nullptr; // "&Zavřít"
    QPushButton* BitBtn7 = nullptr; // "Nápo&věda"
    QPushButton* BitBtn8 = nullptr; // "Možnosti"
    StatusBarPanels* StatusBar = nullptr;

    QMenu* PopupMenu1 = nullptr; // of sbOtevrit
    QAction* pmOpenAsociated = nullptr;
    QAction* pmOpenasText = nullptr;
    QMenu* PopupMenu2 = nullptr; // of sbVybrat
    QAction* pmSelectAll = nullptr;
    QAction* pmSelectNone = nullptr;
    QAction* pmSelectInvert = nullptr;
    QAction* pmSelecAllFiles = nullptr;
    QAction* pmSelectAllCookies = nullptr;
    QAction* pmSelectAllHistory = nullptr;
    QAction* pmSelectNoneFiles = nullptr;
    QAction* pmSelectNoneCookies = nullptr;
    QAction* pmSelectNoneHistory = nullptr;
    QMenu* PopupMenu3 = nullptr; // of the list
    QAction* pmListSelectAll = nullptr;
    QAction* pmListSelectNone = nullptr;
    QAction* pmListSelectInvert = nullptr;
    QAction* pmListDelete = nullptr;
    QAction* pmListOpenAsociated = nullptr;
    QAction* pmListOpenasText = nullptr;

    // Fields.
    bool CacheLoaded = false;
    // The two files of the store (DataFile, IndexFile) and their StoreFolder.
    ICacheRecordStore RecordStore;
    // For each list item, the 1-based number of the record it shows.
    QVector<qint32> VisibleRecords;
    std::unique_ptr<TInternetExplorer> IECleaner;

    // The record store, in the program folder or else the temporary folder.
    bool CreateDataIndex();
    bool AppendOneRecord(const TCacheRecord& Rec);
    bool ReadOneRecord(qint32 RecNo, TCacheRecord& Rec);
    void DeleteRecord(qint32 First, qint32 Count);
    // N while the cache is loaded, else 0.
    qint32 RecordCount() const;
    void CloseDataIndex();

    bool ReadCache();
    void CheckDisplayStatus();
    // The items the list shows (without its placeholder) and the selected ones.
    int ItemCount() const;
    int SelectedCount() const;
    bool Busy() const { return m_busy; }

public slots:
    void btnReadCacheClick();
    void BitBtn2Click();
    void CacheListViewSelectItem();
    void pmSelectAllClick();
    void pmSelectNoneClick();
    void pmSelectInvertClick();
    void pmSelecAllFilesClick();
    void pmSelectAllCookiesClick();
    void pmSelectAllHistoryClick();
    void pmSelectNoneFilesClick();
    void pmSelectNoneCookiesClick();
    void pmSelectNoneHistoryClick();
    void BitBtn4Click();
    void pmOpenasTextClick();
    void pmOpenAsociatedClick();
    void sbVybratClick();
    void BitBtn6Click();
    void BitBtn7Click(); // "Nápověda"
    void BitBtn8Click();

protected:
    void FormCreate();
    void FormShow() override;
    void FormResize();
    void FormClose();
    void FormDestroy();

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildWindow();
    void buildMenus();
    // The list rebuilt from the store (BitBtn2Click without its busy test).
    void rebuildList();
    // Runs a selection command: a new selected state for each item from its
    // current state and the kind of its record.
    void applySelection(const QString& text, const std::function<bool(bool selected, quint8 kind)>& rule);
    void setGauge(int maximum, int position);
    // The selected item that the open commands act on (the first one), or -1
    // after telling the user why nothing can be opened.
    int RecordToOpen(TCacheRecord& Rec);
    QVector<bool> selectedFlags() const;
    void selectItems(const QVector<int>& items);

    ICacheListModel* m_model = nullptr;
    ColumnFitter* m_columnFitter = nullptr; // owned by CacheListView
    // The kind of each item's record, beside VisibleRecords.
    QVector<quint8> m_visibleKinds;
    bool m_busy = false;
};

extern QPointer<TICacheClean> ICacheClean;
