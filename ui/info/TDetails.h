#pragma once

// "Podrobnosti jednotky - [X:]": the details of one drive of the main
// window's drive list (volume data, capacity, used and free space with a
// pie), totals over the drives of the kinds the settings choose, and
// launchers of the other tools on the drive. Not modal; at most one exists,
// in the global Details, and it frees itself when closed.
//
// The window keeps its drive by number as well as by index: after the drive
// list is refreshed, the index is looked up again from the number, so it never
// points at another drive.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPieSeries;
class QPushButton;
class QTabWidget;
class TDiskRecord;

class TDetails : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDetails(QWidget* AOwner = nullptr);
    ~TDetails() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&OK"
    QPushButton* BitBtn2 = nullptr; // "&Nápověda"
    QPushButton* BitBtn3 = nullptr; // "&Možnosti..."

    // Page "Informace o vybrané disku".
    QWidget* TabSheet1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edJmenovka = nullptr;
    QPushButton* btnChangeLabel = nullptr;
    QLabel* Label27 = nullptr; // serial number
    QLabel* Label43 = nullptr; // long names
    QLabel* lbDiskSize1 = nullptr;
    QLabel* lbDiskUsed1 = nullptr;
    QLabel* lbDiskFree1 = nullptr;
    QLabel* lbDiskSize2 = nullptr;
    QLabel* lbDiskUsed2 = nullptr;
    QLabel* lbDiskFree2 = nullptr;
    QLabel* Label22 = nullptr;      // used percent
    QLabel* Label23 = nullptr;      // free percent
    QCheckBox* CheckBox1 = nullptr; // "v GB"
    QChartView* chFreeSpace = nullptr;
    QPieSeries* chFreeSpaceSeries = nullptr;
    QPushButton* BitBtn4 = nullptr; // "<< &Předchozí"
    QPushButton* Button1 = nullptr; // "P&rocházet..."
    QPushButton* BitBtn5 = nullptr; // "&Další >>"

    // Page "Nástroje".
    QWidget* TabSheet3 = nullptr;
    QLabel* lbVycistit = nullptr;
    QPushButton* btnLaunchVycistitJednotku = nullptr;
    QLabel* lbAnalyzovat = nullptr;
    QPushButton* btnLaunchAnalyzovatJednotku = nullptr;
    QLabel* lbHlidat = nullptr;
    QPushButton* btnLaunchHlidatJednotku = nullptr;

    // Page "Souhrnné informace".
    QWidget* TabSheet2 = nullptr;
    QLabel* Label33 = nullptr; // local
    QLabel* Label34 = nullptr; // network
    QLabel* Label35 = nullptr; // CD/DVD
    QLabel* Label36 = nullptr; // removable
    QLabel* Label39 = nullptr; // all four
    QLabel* Label25 = nullptr; // heading
    QLabel* lbTotalDiskSize1 = nullptr;
    QLabel* lbTotalDiskUsed1 = nullptr;
    QLabel* lbTotalDiskFree1 = nullptr;
    QLabel* lbTotalDiskSize2 = nullptr;
    QLabel* lbTotalDiskUsed2 = nullptr;
    QLabel* lbTotalDiskFree2 = nullptr;
    QLabel* Label21 = nullptr; // used percent
    QLabel* Label24 = nullptr; // free percent
    QChartView* chTotals = nullptr;
    QPieSeries* chTotalsSeries = nullptr;

    // The drives included in the totals ("C:,D:" or "žádné jednotky").
    QString DrivesText;
    // The shown drive's index in the main window's drive list.
    quint8 DiskIndex = 0;

    void SetDiskIndex(int Index);
    // Direction 0: the previous drive; 1: the next.
    void ChangeDisk(int Direction);
    void FillSouhrneInformace();

    // Handlers.
    void btnRefreshClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void TabSheet2Show();
    void TabSheet3Show();
    void btnLaunchVycistitJednotkuClick();
    void btnLaunchAnalyzovatJednotkuClick();
    void btnLaunchHlidatJednotkuClick();
    void btnChangeLabelClick();
    void FormClose();

public slots:
    // Escape closes the window like its close box.
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildDrivePage();
    void buildToolsPage();
    void buildTotalsPage();
    // The shown drive's record, or null when the list has none at DiskIndex.
    TDiskRecord* Record() const;
    void DiskListRefreshed();
    void PageChanged(int index);

    int m_driveNumber = 0;
};

extern QPointer<TDetails> Details;
