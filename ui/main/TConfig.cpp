#include "ui/main/TConfig.h"

#include "core/CommandLine.h"
#include "core/DiskList.h"
#include "core/IniFiles.h"
#include "ui/main/TMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TConfig> Config;

namespace {

const QString ConfigSection = QStringLiteral("Config");

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TConfig::TConfig(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    Config = this;
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("Quorvelle - [Možnosti]"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(397, 482);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setUsesScrollButtons(true); // the seven tabs do not fit one row of the window's width
    TabSheet1 = addPage("TabSheet1", QStringLiteral("Obecné"));
    TabSheet4 = addPage("TabSheet4", QStringLiteral("Kontrola disku"));
    TabSheet8 = addPage("TabSheet8", QStringLiteral("Defragmentace disku"));
    TabSheet5 = addPage("TabSheet5", QStringLiteral("Zobrazení"));
    TabSheet3 = addPage("TabSheet3", QStringLiteral("DiskCleaner"));
    TabSheet6 = addPage("TabSheet6", QStringLiteral("Internet/Firefox Cleaner"));
    TabSheet7 = addPage("TabSheet7", QStringLiteral("DazovoRuzi"));
    buildPageGeneral();
    buildPageView();

    BitBtn3 = named(new QPushButton(QStringLiteral("&Nápověda"), this), "BitBtn3");
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Storno"), this), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, &TConfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TConfig::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    FormCreate();
}

TConfig::~TConfig()
{
    if (Config == this) {
        Config = nullptr;
    }
}

QWidget* TConfig::addPage(const char* name, const QString& caption)
{
    auto* page = named(new QWidget, name);
    PageControl1->addTab(page, caption);
    return page;
}

void TConfig::buildPageGeneral()
{
    Label13 = named(new QLabel(QStringLiteral("Implicitní akce pro konec:"), TabSheet1), "Label13");
    ComboBox1 = named(new QComboBox(TabSheet1), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Bez akce - návrat zpět"), QStringLiteral("Odhlásit uživatele"),
                         QStringLiteral("Vypnout Windows"), QStringLiteral("Restartovat Windows")});
    ComboBox1->setCurrentIndex(0);
    cbAutoRefresh = named(new QCheckBox(QStringLiteral("Automaticky obnovovat informace"), TabSheet1), "cbAutoRefresh");
    Label2 = named(new QLabel(QStringLiteral("Interval obnovy informací (v sekundách):"), TabSheet1), "Label2");
    seRefreshValue = named(new QSpinBox(TabSheet1), "seRefreshValue");
    seRefreshValue->setRange(1, 9999);
    seRefreshValue->setValue(90);
    CheckBox26 =
        named(new QCheckBox(QStringLiteral("&Umožnit pouze jednu běžící instanci Quorvelu ve Windows"), TabSheet1),
              "CheckBox26");
    CheckBox29 = named(new QCheckBox(QStringLiteral("Po&tvrzovat ukončení Quorvelleu"), TabSheet1), "CheckBox29");
    cbCloseMinimizes = named(
        new QCheckBox(QStringLiteral("'Ukončení křížkem' pouze minimalizuje (ukončit nutno přes menu)"), TabSheet1),
        "cbCloseMinimizes");
    connect(cbAutoRefresh, &QCheckBox::toggled, this, &TConfig::cbAutoRefreshClick);

    auto* action = new QHBoxLayout;
    action->addWidget(Label13);
    action->addWidget(ComboBox1, 1);
    auto* refresh = new QHBoxLayout;
    refresh->addWidget(Label2);
    refresh->addWidget(seRefreshValue);
    refresh->addStretch(1);
    auto* layout = new QVBoxLayout(TabSheet1);
    layout->addLayout(action);
    layout->addWidget(cbAutoRefresh);
    layout->addLayout(refresh);
    layout->addWidget(CheckBox26);
    layout->addWidget(CheckBox29);
    layout->addWidget(cbCloseMinimizes);
    layout->addStretch(1);
}

void TConfig::buildPageView()
{
    GroupBoxShowIn = named(new QGroupBox(QStringLiteral("Zobrazovat Quorvelle v"), TabSheet5), "GroupBoxShowIn");
    RadioButton9 =
        named(new QRadioButton(QStringLiteral("pruhu &správce úloh (klasické zobrazení aplikací)"), GroupBoxShowIn),
              "RadioButton9");
    RadioButton10 =
        named(new QRadioButton(QStringLiteral("&políčku s časovým údajem (SysTray)"), GroupBoxShowIn), "RadioButton10");
    RadioButton11 =
        named(new QRadioButton(QStringLiteral("&obou dvou (pruh správce i políčko s časem)"), GroupBoxShowIn),
              "RadioButton11");
    auto* showIn = new QVBoxLayout(GroupBoxShowIn);
    showIn->addWidget(RadioButton9);
    showIn->addWidget(RadioButton10);
    showIn->addWidget(RadioButton11);

    auto* other = named(new QGroupBox(QStringLiteral("Další nastavení"), TabSheet5), "GroupBoxOther");
    CheckBox18 = named(new QCheckBox(QStringLiteral("Při &minimalizaci se přesuň do políčka s časovým údajem"), other),
                       "CheckBox18");
    CheckBox22 = named(new QCheckBox(QStringLiteral("Při spuštění při startu se &zobraz v políčku s časem"), other),
                       "CheckBox22");
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(CheckBox18);
    otherLayout->addWidget(CheckBox22);

    auto* layout = new QVBoxLayout(TabSheet5);
    layout->addWidget(GroupBoxShowIn);
    layout->addWidget(other);
    layout->addStretch(1);
}

void TConfig::FormCreate()
{
    ReadINIs();
    if (MainForm) {
        QTreeWidget* list = MainForm->ListView;
        list->clearSelection();
        if (list->topLevelItemCount() > 0) {
            list->topLevelItem(0)->setSelected(true);
        }
        if (FindCmdLineSwitch(QStringLiteral("m")) && CheckBox22->isChecked() && RadioButton9->isChecked()) {
            MainForm->ShowApplicationWindow(false);
            MainForm->UpdateTrayIcon(true);
        }
        MainForm->trHodiny->start();
    }
    PageControl1->setCurrentWidget(TabSheet1);
    if (MainForm) {
        MainForm->DiskList->CheckNow();
        MainForm->UpdateTrayIcon(MainForm->TrayIconActive());
    }
}

void TConfig::ReadINIs()
{
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
    CheckBox26->setChecked(ini->ReadBool(ConfigSection, QStringLiteral("Only One Instance of Quorvik"), false));
    seRefreshValue->setValue(ini->ReadInteger(ConfigSection, QStringLiteral("Auto Refresh Interval"), 90));
    if (MainForm) {
        MainForm->trObnovaInformaci->setInterval(seRefreshValue->value() * 1000);
    }
    int waitAction = ini->ReadInteger(ConfigSection, QStringLiteral("Default wait action"), 0);
    if (waitAction < 0 || waitAction > ComboBox1->count() - 1) {
        waitAction = 0;
    }
    ComboBox1->setCurrentIndex(waitAction);
    // A value outside the three choices reads as the taskbar: with no button
    // checked a start with m would leave neither window nor tray icon.
    switch (ini->ReadInteger(ConfigSection, QStringLiteral("Show Tamber in"), 0)) {
    case 1:
        RadioButton10->setChecked(true);
        break;
    case 2:
        RadioButton11->setChecked(true);
        break;
    default:
        RadioButton9->setChecked(true);
        break;
    }
    CheckBox18->setChecked(ini->ReadBool(ConfigSection, QStringLiteral("Move to System Tray When Minimized"), true));
    CheckBox22->setChecked(ini->ReadBool(ConfigSection, QStringLiteral("With /m Parameter Show in System Tray"), true));
    CheckBox29->setChecked(ini->ReadBool(ConfigSection, QStringLiteral("Confirm close"), false));
    cbCloseMinimizes->setChecked(ini->ReadBool(ConfigSection, QStringLiteral("Close minimizes"), false));
}

void TConfig::WriteINIs()
{
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
    ini->WriteBool(ConfigSection, QStringLiteral("Only One Instance of Quorvik"), CheckBox26->isChecked());
    ini->WriteInteger(ConfigSection, QStringLiteral("Auto Refresh Interval"), seRefreshValue->value());
    ini->WriteInteger(ConfigSection, QStringLiteral("Default wait action"), ComboBox1->currentIndex());
    const int showIn = RadioButton10->isChecked() ? 1 : RadioButton11->isChecked() ? 2 : 0;
    ini->WriteInteger(ConfigSection, QStringLiteral("Show Tamber in"), showIn);
    ini->WriteBool(ConfigSection, QStringLiteral("Move to System Tray When Minimized"), CheckBox18->isChecked());
    ini->WriteBool(ConfigSection, QStringLiteral("With /m Parameter Show in System Tray"), CheckBox22->isChecked());
    ini->WriteBool(ConfigSection, QStringLiteral("Confirm close"), CheckBox29->isChecked());
    ini->WriteBool(ConfigSection, QStringLiteral("Close minimizes"), cbCloseMinimizes->isChecked());
    if (MainForm) {
        MainForm->mmAutoRefresh->setChecked(cbAutoRefresh->isChecked());
        MainForm->trObnovaInformaci->setInterval(seRefreshValue->value() * 1000);
        if (cbAutoRefresh->isChecked()) {
            MainForm->trObnovaInformaci->start();
        } else {
            MainForm->trObnovaInformaci->stop();
        }
    }
    ini->UpdateFile();
}

void TConfig::cbAutoRefreshClick()
{
    Label2->setEnabled(cbAutoRefresh->isChecked());
    seRefreshValue->setEnabled(cbAutoRefresh->isChecked());
}

void TConfig::FormShow()
{
    if (MainForm) {
        MainForm->MakeVisibles();
    }
    cbAutoRefreshClick();
    if (MainForm) {
        cbAutoRefresh->setChecked(MainForm->mmAutoRefresh->isChecked());
    }
}

void TConfig::FormHide()
{
    if (MainForm) {
        MainForm->MakeVisibles();
    }
}

void TConfig::FormClose()
{
    if (result() != 1) {
        ReadINIs();
    }
}

void TConfig::BitBtn1Click()
{
    WriteINIs();
    done(1);
}

void TConfig::Button2Click()
{
    ReadINIs();
    done(2);
}

void TConfig::done(int result)
{
    QDialog::done(result);
    FormClose();
}

void TConfig::reject()
{
    done(2);
}
