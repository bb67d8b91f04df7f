#pragma once

// The watcher's settings window "Quorvelle - [DiskWatcher]": the watched
// drives, one common threshold or one per drive, the check interval, the
// ways of warning, the recipients of the network message, and tests of the
// balloon and the message.
//
// It edits the watcher settings of the main window's drive list in place; OK
// also writes them to "pellwick.ini", Storno reads them back from it. While it
// shows, the watcher's timer is stopped and the drive list answers sizes from
// its cache. It frees itself when closed (DiskWatcher becomes null).
//
// The selected drive is kept by its number: after every refresh of the drive
// list the window finds it again, so an index never points at another drive.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;
class TDiskList;
class TDiskRecord;

class TDiskWatcher : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDiskWatcher(QWidget* AOwner = nullptr);
    ~TDiskWatcher() override;

    QFrame* Shape2 = nullptr;
    QLabel* lbDiskWatcherActive = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsNastaveni = nullptr;
    QWidget* tsUpozorneni = nullptr;

    QGroupBox* GroupBox1 = nullptr; // "Jednotky"
    QLabel* Label1 = nullptr;
    QListWidget* clbDiskList = nullptr;

    QGroupBox* GroupBox2 = nullptr; // "Nastavení hlídání"
    QRadioButton* rbKonfigurovatSpolecne = nullptr;
    QRadioButton* rbKonfigurovatZvlast = nullptr;
    QLabel* lbNazevJednotky = nullptr;
    QCheckBox* cbWatchEnabled = nullptr;
    QSlider* tbPercents = nullptr;
    QLabel* lbPercents = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* lbSelectedName = nullptr;
    QLabel* lbSelectedType = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lbSelectedKapacita = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lbSelectedVolneMisto = nullptr;
    QLabel* lbHlidaneMisto = nullptr;
    QLabel* lbSelectedHlidaneMisto = nullptr;
    QLabel* lbRezervaMB = nullptr;
    QLabel* lbSelectedRezervaMB = nullptr;

    QGroupBox* GroupBox3 = nullptr; // "Základní nastavení"
    QLabel* Label2 = nullptr;
    QSlider* tbInterval = nullptr;
    QLabel* lbInterval = nullptr;

    QGroupBox* GroupBox4 = nullptr; // "Způsob upozornění"
    QCheckBox* cbWarnToForeground = nullptr;
    QCheckBox* cbWarnPopupBalloon = nullptr;
    QPushButton* btnBalloonTest = nullptr;
    QCheckBox* cbZaslatZpravu = nullptr;
    QLabel* edAdresatLabel = nullptr; // the label of the labelled edit edAdresat
    QLineEdit* edAdresat = nullptr;
    QPushButton* btnAdresatEditor = nullptr;
    QPushButton* btnSendTestMsg = nullptr;
    QPushButton* btnMoreMsgOptions = nullptr;

    QPushButton* BitBtn2 = nullptr; // OK
    QPushButton* BitBtn3 = nullptr; // "Storno"
    QPushButton* BitBtn1 = nullptr; // "Nápověda"

    // Opens the window on the drive at Index of the drive list (the first
    // drive when Index lies outside the list), with its watch settings.
    void SelectDisk(int Index);
    void FillDiskList();
    void ClampSelectedDisk();
    void RefreshDiskPanel();
    void RefreshWatchPanel();
    void UpdateIntervalLabel();
    // The warning boxes and the recipients into the drive list; re-arms the timer.
    void ApplyWarnSettings();
    // The end of the balloon test: the watcher's tray icon goes off.
    static void BalloonTestDone();

    // Handlers.
    void clbDiskListClick();
    void rbKonfigurovatSpolecneClick();
    void cbWatchEnabledClick();
    void tbPercentsChange();
    void tsUpozorneniShow();
    void tbIntervalChange();
    void cbZaslatZpravuClick();
    void cbWarnPopupBalloonClick();
    void btnAdresatEditorClick();
    void btnMoreMsgOptionsClick();
    void btnSendTestMsgClick();
    void btnBalloonTestClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn1Click();

    // The selected drive.
    int SelectedIndex() const { return DiskIndex; }
    qint64 SelectedSize() const { return DiskSize; }
    qint64 SelectedFree() const { return DiskFree; }

    // Escape is Storno.
    void reject() override;

protected:
    void FormCreate();
    void FormDestroy();
    void FormShow() override;
    void FormHide() override;
    // The close box hides and frees the window and keeps the edits in memory.
    void closeEvent(QCloseEvent* event) override;

private:
    TDiskList* diskList() const;
    void buildWindow();
    // After a refresh of the drive list: find the selected drive again by
    // its number and refill the list.
    void diskListRefreshed();
    // The watch box and the threshold bar from the common settings or the
    // selected drive's own.
    void loadWatchControls();
    // The drive at DiskIndex; null while the list has none.
    TDiskRecord* selectedRecord() const;

    qint64 DiskSize = 0;
    qint64 DiskFree = 0;
    int DiskIndex = 0;
    int m_driveNumber = 0; // of the selected drive; 0 before any selection
};

// The watcher window while it exists.
extern QPointer<TDiskWatcher> DiskWatcher;
