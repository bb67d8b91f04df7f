#pragma once

// The settings window "Quorvelle - [Možnosti]": the editor of the settings
// object (core/Settings.h), which the other windows read. It is created once
// at start-up, right after the main window, and lives until exit; creating it
// loads the settings from the file. Each showing is modal: the controls load
// from the settings object when it shows and end with OK (stored into the
// object and the file) or "Storno" / the close box (reloaded from the file).
// The keys and their controls are the table of core/ConfigKeys.h.

#include "platform/OpenFileDialog.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TColorBox;
struct ConfigKey;
enum class SettingsPage;

class TConfig : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TConfig(QWidget* parent = nullptr);
    ~TConfig() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"
    QPushButton* BitBtn3 = nullptr; // "&Nápověda"
    platform::OpenFileRequest OpenDialog1;

    // Page "Obecné".
    QWidget* TabSheet1 = nullptr;
    QCheckBox* CheckBox33 = nullptr; // wait for the check and defragmentation tools
    QLabel* Label13 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // default action after the tools end
    QCheckBox* CheckBox10 = nullptr; // force programs to end
    QCheckBox* CheckBox1 = nullptr;  // built-in tools without user prompts
    QCheckBox* CheckBox2 = nullptr;  // minimize during the tools
    QGroupBox* GroupBoxDoubleClick = nullptr;
    QRadioButton* rbKontrolaDisku = nullptr;
    QRadioButton* rbDefragmentovat = nullptr;
    QRadioButton* rbProchazet = nullptr;
    QRadioButton* rbDetailniInfo = nullptr;
    QRadioButton* rbVycistit = nullptr;
    QRadioButton* rbAnalyzovat = nullptr;
    QCheckBox* cbAutoRefresh = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* seRefreshValue = nullptr; // seconds, 1..9999
    QCheckBox* CheckBox26 = nullptr;    // one running instance only
    QCheckBox* cbRunOnStartup = nullptr;
    QCheckBox* CheckBox29 = nullptr; // confirm close
    QCheckBox* cbCloseMinimizes = nullptr;

    // Page "Kontrola disku".
    QWidget* TabSheet4 = nullptr;
    QGroupBox* GroupBoxScanTool = nullptr;
    QRadioButton* RadioButton5 = nullptr; // the system's tool
    QRadioButton* RadioButton6 = nullptr; // the user's tool
    QGroupBox* GroupBox25 = nullptr;
    QCheckBox* CheckBox32 = nullptr; // report only
    QCheckBox* CheckBox30 = nullptr; // fix automatically
    QCheckBox* CheckBox31 = nullptr; // show the results
    QGroupBox* GroupBox9 = nullptr;
    QLabel* LabelNoScanOptions = nullptr;
    QGroupBox* GroupBox26 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr; // path of the user's check tool
    QPushButton* Button3 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit5 = nullptr; // its parameters
    QGroupBox* GroupBox19 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr; // its parameter for all drives
    QCheckBox* CheckBox24 = nullptr;

    // Page "Defragmentace disku".
    QWidget* TabSheet8 = nullptr;
    QGroupBox* GroupBoxDefragTool = nullptr;
    QRadioButton* RadioButton7 = nullptr; // the system's tool
    QRadioButton* RadioButton8 = nullptr; // the user's tool
    QGroupBox* GroupBoxDefragType = nullptr;
    QRadioButton* RadioButton14 = nullptr;
    QRadioButton* RadioButton15 = nullptr;
    QRadioButton* RadioButton16 = nullptr;
    QGroupBox* GroupBoxDefragShows = nullptr;
    QRadioButton* RadioButton17 = nullptr;
    QRadioButton* RadioButton18 = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit3 = nullptr; // path of the user's defragmenter
    QPushButton* Button4 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QGroupBox* GroupBox20 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* CheckBox25 = nullptr;

    // Page "Zobrazení".
    QWidget* TabSheet5 = nullptr;
    QGroupBox* GroupBoxShowIn = nullptr;
    QRadioButton* RadioButton9 = nullptr;  // taskbar only
    QRadioButton* RadioButton10 = nullptr; // notification area only
    QRadioButton* RadioButton11 = nullptr; // both
    QGroupBox* GroupBoxQuickInfo = nullptr;
    QCheckBox* cbSysTray_ShowFreeSpace = nullptr;
    QCheckBox* cbSysTray_Fixed = nullptr;
    QCheckBox* cbSysTray_Removable = nullptr;
    QCheckBox* cbSysTray_Remote = nullptr;
    QCheckBox* cbSysTray_RightClickDetails = nullptr;
    QGroupBox* GroupBoxOther = nullptr;
    QCheckBox* CheckBox18 = nullptr; // to the notification area when minimized
    QCheckBox* CheckBox22 = nullptr; // a start with m shows in the notification area
    QGroupBox* GroupBoxTotals = nullptr;
    QCheckBox* CheckBox8 = nullptr; // count only the selected drives
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;

    // Page "DiskCleaner".
    QWidget* TabSheet3 = nullptr;
    QGroupBox* GroupBoxDelete = nullptr;
    QCheckBox* CheckBox11 = nullptr; // remove the read-only attribute
    QCheckBox* cbAutoSkipUndeleteable = nullptr;
    QCheckBox* cbConfirmDeleteOfEveryFile = nullptr;
    QGroupBox* GroupBoxResults = nullptr;
    QCheckBox* CheckBox14 = nullptr; // select every found file
    QCheckBox* CheckBox15 = nullptr; // fit the columns
    QGroupBox* GroupBoxColors = nullptr;
    QLabel* Label15 = nullptr;
    TColorBox* clbLichePozadi = nullptr;
    QLabel* Label16 = nullptr;
    TColorBox* clbNesmazaneZaznamy = nullptr;
    QGroupBox* GroupBoxExport = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbCSVSeparator = nullptr; // item 0 ",", 1 ";"

    // Page "Internet/Firefox Cleaner".
    QWidget* TabSheet6 = nullptr;
    QGroupBox* GroupBoxStartupIE = nullptr;
    QCheckBox* cbStartupCleanIECache = nullptr;
    QCheckBox* cbStartupCleanIEHistory = nullptr;
    QCheckBox* cbStartupCleanIECookies = nullptr;
    QGroupBox* GroupBoxStartupFF = nullptr;
    QCheckBox* cbStartupCleanFFCache = nullptr;
    QCheckBox* cbStartupCleanFFHistory = nullptr;
    QCheckBox* cbStartupCleanFFCookies = nullptr;
    QCheckBox* cbStartupCleanFFFormHistory = nullptr;

    // Page "DazovoRuzi".
    QWidget* TabSheet7 = nullptr;
    QGroupBox* GroupBoxPaths = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* edDazovoRuziDefaultPath = nullptr;
    QPushButton* btnDazovoRuziBrowsePath = nullptr;
    QGroupBox* GroupBoxDefaultView = nullptr;
    QRadioButton* rbDazovoRuziGrafickeRozhrani = nullptr;
    QRadioButton* rbDazovoRuziTextoveRozhrani = nullptr;
    QGroupBox* GroupBoxPie = nullptr;
    QLabel* Label17 = nullptr;
    QSpinBox* seDazovoRuziPieParts = nullptr; // 4..20

    // Loads the settings object from "tamberly.ini", every control from it,
    // and applies the loading effects (refresh interval, the enabling rules,
    // the tray icon's popup menu).
    void ReadINIs();
    // Stores every control into the settings object and the file, brings the
    // start with the session up to date and applies the effects on the main
    // window.
    void WriteINIs();
    // Every control from the settings object, and back.
    void LoadControls();
    void StoreControls();
    // Shows the window modally on a page, placed beside owner.
    void ShowOnPage(QObject* owner, SettingsPage page);
    // The Run value "Quorvelle" and its autostart entry; false only when the
    // registry or the autostart entry could not be brought up to date.
    bool WriteStartupToRegistry(bool Run, bool StartupClean);

    // The help topic of the page in view, relative to the help file.
    QString HelpTopic() const;

    void FormShow() override;
    void FormHide() override;
    void FormClose();
    void BitBtn1Click();
    void Button2Click();
    void BitBtn3Click();
    // The example command lines of the user's check tool.
    void Button1Click();
    // Enter (key code 13) in seRefreshValue shows the example command lines.
    void seRefreshValueKeyDown(int Key);
    void Button3Click();
    void Button4Click();
    void btnDazovoRuziBrowsePathClick();

    // The enabling rules.
    void CheckBox8Click();
    void CheckBox32Click();
    void CheckBox33Click();
    void RadioButton5Click();
    void RadioButton7Click();
    void cbAutoRefreshClick();
    void cbAutoSkipUndeleteableClick();
    void cbSysTray_ShowFreeSpaceClick();

public slots:
    // Modal results: 1 OK, 2 cancel. Any result but OK reloads the controls.
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildPageGeneral();
    void buildPageScan();
    void buildPageDefrag();
    void buildPageView();
    void buildPageCleaner();
    void buildPageStartupClean();
    void buildPageDazovoRuzi();
    void connectRules();
    QWidget* addPage(const char* name, const QString& caption);
    // Lets the user pick a tool's program and puts its path into target.
    void BrowseToolProgram(const QString& title, QLineEdit* target);

    QString controlValue(const ConfigKey& key) const;
    void setControlValue(const ConfigKey& key, const QString& value);
    // The tray icon's right-click menu follows cbSysTray_RightClickDetails.
    void applySysTrayPopupMenu();
    bool anyStartupCleaning() const;
};

extern QPointer<TConfig> Config;
