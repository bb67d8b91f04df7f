/*
 * Builds the options dialog in code and moves the program's settings between its controls, the
 * settings store and the main window. Each setting's control is found by object name through the
 * ConfigKeys table, so loading and storing need no per-setting code. The creation helpers give
 * each control the name the table looks up. Enabling rules are tied to toggled signals and also
 * run once at construction. OK stores the controls, saves the ini file, updates the startup
 * registration and pushes the refresh timer and tray menu to the main window; Storno and every
 * other close reload the file, dropping the edits.
 */
#include "ui/main/TConfig.h"

#include "core/CommandLine.h"
#include "core/ConfigKeys.h"
#include "core/DiskList.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "core/Tools.h"
#include "platform/Folders.h"
#include "platform/ui/MessageBox.h"
#include "ui/main/ConfigSettings.h"
#include "ui/main/StartupRegistration.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MultiRowTabBar.h"
#include "ui/shared/ObjectNames.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/ScrollingPanel.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/shared/WholeLineText.h"
#include "ui/shared/hh.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by the constructor; cleared by the destructor only while it still points to that object.
QPointer<TConfig> Config;

namespace {

// Each helper passes its new widget through named. That gives it the object name by which
// controlValue and setControlValue later find it with findChild.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton* radioButton(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QRadioButton(caption, parent), name);
}

// With a buddy, the label's & shortcut moves focus to that control.
QLabel* label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy = nullptr)
{
    auto* result = named(new QLabel(caption, parent), name);
    if (buddy) {
        result->setBuddy(buddy);
    }
    return result;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QGroupBox(caption, parent), name);
}

QPushButton* browseButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = named(new QPushButton(QStringLiteral("..."), parent), name);
    button->setToolTip(hint);
    // Not auto-default, so Enter in a field below it is not taken by this button; OK stays the
    // default.
    button->setAutoDefault(false);
    // 26 dialog units wide, converted for the button's font.
    button->setFixedWidth(FontUnits(button).x(26));
    return button;
}

QVBoxLayout* column(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setSpacing(2);
    return layout;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = false)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    if (stretch) {
        layout->addStretch(1);
    }
    return layout;
}

// "Every control in the group": the group's own children (the group itself
// stays as it is).
void setControlsEnabled(QGroupBox* group, bool enabled)
{
    // Direct children only. In GroupBox26 this leaves the controls inside the nested GroupBox19 to
    // a call of their own, which RadioButton5Click makes.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enabled);
    }
}

// The ini file that ReadINIs and WriteINIs open and the failure message names.
const QString kSettingsFile = QStringLiteral("tamberly.ini");

// A spin edit takes the numbers of its setting; the value comes with loading.
void setRangeOf(QSpinBox* spin, Setting id)
{
    // The range comes from the setting's table entry, so the edit cannot hold a number the setting
    // does not allow.
    const ConfigRange& range = ConfigKeyOf(id).range;
    spin->setRange(range.minimum, range.maximum);
}

} // namespace

TConfig::TConfig(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    // Set first, before any page is built or any setting is read.
    Config = this;
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("Quorvelle - [Možnosti]"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A first size in dialog units; it is only grown later, once the pages exist.
    resize(FontUnits(this).size(397, 482));

    // The filter is the description and the pattern, separated by "|".
    OpenDialog1.filter = QStringLiteral("Spustitelná aplikace (*.exe)|*.exe");
    OpenDialog1.pathMustExist = true;
    OpenDialog1.fileMustExist = true;

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // Pages are added in tab order. ShowOnPage and HelpTopic rely on their object names and on the
    // widgets kept here.
    TabSheet1 = addPage("TabSheet1", QStringLiteral("Obecné"));
    TabSheet4 = addPage("TabSheet4", QStringLiteral("Kontrola disku"));
    TabSheet8 = addPage("TabSheet8", QStringLiteral("Defragmentace disku"));
    TabSheet5 = addPage("TabSheet5", QStringLiteral("Zobrazení"));
    TabSheet3 = addPage("TabSheet3", QStringLiteral("DiskCleaner"));
    TabSheet6 = addPage("TabSheet6", QStringLiteral("Internet/Firefox Cleaner"));
    TabSheet7 = addPage("TabSheet7", QStringLiteral("DazovoRuzi"));
    // Each builder fills the page added above, so the pages must exist before these calls.
    buildPageGeneral();
    buildPageScan();
    buildPageDefrag();
    buildPageView();
    buildPageCleaner();
    buildPageStartupClean();
    buildPageDazovoRuzi();

    BitBtn3 = named(new QPushButton(QStringLiteral("&Nápověda"), this), "BitBtn3");
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    // OK is the default. The other two are not auto-default, so Enter in a field presses OK.
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Storno"), this), "BitBtn2");
    BitBtn3->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TConfig::BitBtn1Click);
    // Storno reloads the file before closing, dropping the edits.
    connect(BitBtn2, &QPushButton::clicked, this, &TConfig::Button2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TConfig::BitBtn3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    // MultiRowTabBar shows the tabs above PageControl1 in the layout.
    auto* tabs = new MultiRowTabBar(PageControl1, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    layout->addWidget(tabs);
    layout->addWidget(PageControl1, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // On a screen too small for a page, the page scrolls; the buttons stay.
    // Where there is room, the window holds its largest page whole.
    ScrollPagesWhenShort(PageControl1);
    // expandedTo only grows the size: the earlier size is kept where it is larger than the hint.
    resize(size().expandedTo(sizeHint()));

    // Rules are connected before FormCreate loads the controls, so every value set by loading
    // fires its rule.
    connectRules();
    FormCreate();
    // Other windows open the dialog on a page through this editor; the destructor removes it.
    SetSettingsEditor([this](QObject* owner, SettingsPage page) { ShowOnPage(owner, page); });
}

TConfig::~TConfig()
{
    // Only the instance still registered clears the global and the editor, so a later instance's
    // registration stays.
    if (Config == this) {
        Config = nullptr;
        SetSettingsEditor({});
    }
}

QWidget* TConfig::addPage(const char* name, const QString& caption)
{
    // Made without a parent; addTab gives the page to the tab widget.
    auto* page = named(new QWidget, name);
    PageControl1->addTab(page, caption);
    return page;
}

// ---------------------------------------------------------------------------
// Pages

void TConfig::buildPageGeneral()
{
    QWidget* page = TabSheet1;
    CheckBox33 =
        checkBox(page, "CheckBox33", QStringLiteral("Čekat na dokončení kontroly a defragmentace (doporučeno)"));
    ComboBox1 = named(new QComboBox(page), "ComboBox1");
    // The choices come from DefaultWaitActionNames; the stored value is the selected index.
    ComboBox1->addItems(DefaultWaitActionNames());
    Label13 = label(page, "Label13", QStringLiteral("Implicitní akce pro konec:"), ComboBox1);
    CheckBox10 = checkBox(page, "CheckBox10", QStringLiteral("Vynutit konec spuštěných programů bez čekání"));
    CheckBox1 = checkBox(page, "CheckBox1", QStringLiteral("Průběh integrovaných nástrojů bez zásahu uživatele"));
    CheckBox2 =
        checkBox(page, "CheckBox2", QStringLiteral("Minimalizovat &Quorvelle v průběhu kontroly a defragmentace"));

    GroupBoxDoubleClick =
        groupBox(page, "GroupBoxDoubleClick", QStringLiteral("Dvojklik myší na hlavním panelu způsobí"));
    rbKontrolaDisku = radioButton(GroupBoxDoubleClick, "rbKontrolaDisku", QStringLiteral("&Kontrolu disku"));
    rbDefragmentovat = radioButton(GroupBoxDoubleClick, "rbDefragmentovat", QStringLiteral("De&fragmentaci disku"));
    rbProchazet = radioButton(GroupBoxDoubleClick, "rbProchazet", QStringLiteral("&Procházení disku"));
    rbDetailniInfo = radioButton(GroupBoxDoubleClick, "rbDetailniInfo", QStringLiteral("&Zobrazení podrobností"));
    rbVycistit = radioButton(GroupBoxDoubleClick, "rbVycistit", QStringLiteral("&Vyčištění disku"));
    rbAnalyzovat = radioButton(GroupBoxDoubleClick, "rbAnalyzovat", QStringLiteral("&Analýzu disku"));
    auto* doubleClick = new QGridLayout(GroupBoxDoubleClick);
    doubleClick->setVerticalSpacing(2);
    doubleClick->addWidget(rbKontrolaDisku, 0, 0);
    doubleClick->addWidget(rbDefragmentovat, 1, 0);
    doubleClick->addWidget(rbProchazet, 2, 0);
    doubleClick->addWidget(rbDetailniInfo, 0, 1);
    doubleClick->addWidget(rbVycistit, 1, 1);
    doubleClick->addWidget(rbAnalyzovat, 2, 1);

    cbAutoRefresh = checkBox(page, "cbAutoRefresh", QStringLiteral("Automaticky obnovovat informace"));
    seRefreshValue = named(new QSpinBox(page), "seRefreshValue");
    setRangeOf(seRefreshValue, Setting::AutoRefreshInterval);
    // The filter catches Enter in the refresh interval, before the dialog would press OK.
    seRefreshValue->installEventFilter(this);
    Label2 = label(page, "Label2", QStringLiteral("Interval obnovy informací (v sekundách):"), seRefreshValue);
    CheckBox26 =
        checkBox(page, "CheckBox26", QStringLiteral("&Umožnit pouze jednu běžící instanci Quorvelu ve Windows"));
    cbRunOnStartup = checkBox(page, "cbRunOnStartup", QStringLiteral("Sp&ouštět Quorvelle při startu Windows"));
    CheckBox29 = checkBox(page, "CheckBox29", QStringLiteral("Po&tvrzovat ukončení Quorvelleu"));
    cbCloseMinimizes = checkBox(page, "cbCloseMinimizes",
                                QStringLiteral("'Ukončení křížkem' pouze minimalizuje (ukončit nutno přes menu)"));

    QVBoxLayout* layout = column(page);
    layout->addWidget(CheckBox33);
    auto* action = row({Label13, ComboBox1});
    // Indented 18 pixels under CheckBox33. CheckBox33Click enables and disables the label and list
    // with it.
    action->setContentsMargins(18, 0, 0, 0);
    // The list takes the width left beside its label.
    action->setStretch(1, 1);
    layout->addLayout(action);
    for (QCheckBox* box : {CheckBox10, CheckBox1, CheckBox2}) {
        auto* indented = row({box});
        indented->setContentsMargins(18, 0, 0, 0);
        layout->addLayout(indented);
    }
    layout->addWidget(GroupBoxDoubleClick);
    layout->addWidget(cbAutoRefresh);
    auto* refresh = row({Label2, seRefreshValue}, true);
    refresh->setContentsMargins(18, 0, 0, 0);
    layout->addLayout(refresh);
    layout->addWidget(CheckBox26);
    layout->addWidget(cbRunOnStartup);
    layout->addWidget(CheckBox29);
    layout->addWidget(cbCloseMinimizes);
    layout->addStretch(1);
}

void TConfig::buildPageScan()
{
    GroupBoxScanTool =
        groupBox(TabSheet4, "GroupBoxScanTool", QStringLiteral("Který nástroj použít pro kontrolu a jeho parametry"));
    QWidget* group = GroupBoxScanTool;
    RadioButton5 = radioButton(group, "RadioButton5", QStringLiteral("&Integrovaný v systému"));
    RadioButton6 = radioButton(group, "RadioButton6", QStringLiteral("Definovaný uživatelem"));

    GroupBox25 =
        groupBox(group, "GroupBox25", QStringLiteral("Parametry integrovaného nástroje (pouze Win 95/98/Me!)"));
    CheckBox32 = checkBox(GroupBox25, "CheckBox32", QStringLiteral("Chyby pouze hlásit, neopravovat je na disku"));
    CheckBox30 = checkBox(GroupBox25, "CheckBox30", QStringLiteral("Automaticky opravovat chyby (test bez přerušení)"));
    CheckBox31 = checkBox(GroupBox25, "CheckBox31", QStringLiteral("Zobrazit konečné výsledky testu"));
    QVBoxLayout* builtIn = column(GroupBox25);
    builtIn->addWidget(CheckBox32);
    builtIn->addWidget(CheckBox30);
    builtIn->addWidget(CheckBox31);

    GroupBox9 = groupBox(group, "GroupBox9", QStringLiteral("Parametry integrovaného nástroje (pro Win2k / WinXP)"));
    LabelNoScanOptions = label(GroupBox9, "LabelNoScanOptions", QStringLiteral("Žádné možnosti k nastavení"));
    // Always disabled: it only states that this platform's check has no options.
    LabelNoScanOptions->setEnabled(false);
    // column installs the layout on the group itself, so the label is laid out inside it.
    column(GroupBox9)->addWidget(LabelNoScanOptions);

    GroupBox26 = groupBox(group, "GroupBox26", QStringLiteral("Parametry externího nástroje"));
    Edit1 = named(new QLineEdit(GroupBox26), "Edit1");
    Label3 = label(GroupBox26, "Label3", QStringLiteral("&Cesta k aplikaci:"), Edit1);
    Button3 = browseButton(GroupBox26, "Button3", QStringLiteral("Nalistování externího scanovacího nástroje"));
    Edit5 = named(new QLineEdit(GroupBox26), "Edit5");
    Label7 = label(GroupBox26, "Label7", QStringLiteral("Paramtery:"), Edit5);
    GroupBox19 = groupBox(GroupBox26, "GroupBox19", QStringLiteral("Kontrola všech jednotek"));
    Edit2 = named(new QLineEdit(GroupBox19), "Edit2");
    Label4 = label(GroupBox19, "Label4", QStringLiteral("Parametr pro kontrolu všech jednotek:"), Edit2);
    CheckBox24 = checkBox(GroupBox19, "CheckBox24", QStringLiteral("Navíc &přidej písmena všech místních jednotek"));
    QVBoxLayout* allDrives = column(GroupBox19);
    allDrives->addWidget(Label4);
    allDrives->addWidget(Edit2);
    allDrives->addWidget(CheckBox24);
    QVBoxLayout* external = column(GroupBox26);
    external->addWidget(Label3);
    // The path edit and its browse button share one row.
    external->addLayout(row({Edit1, Button3}));
    external->addWidget(Label7);
    external->addWidget(Edit5);
    external->addWidget(GroupBox19);

    QVBoxLayout* layout = column(group);
    layout->addWidget(RadioButton5);
    layout->addWidget(GroupBox25);
    layout->addWidget(GroupBox9);
    layout->addWidget(RadioButton6);
    layout->addWidget(GroupBox26);
    layout->addStretch(1);
    // The page holds only the outer group; the radio buttons and sub-groups live inside it.
    column(TabSheet4)->addWidget(GroupBoxScanTool);

    // The browse result goes into Edit1, the scan tool's path.
    connect(Button3, &QPushButton::clicked, this, &TConfig::Button3Click);
}

void TConfig::buildPageDefrag()
{
    GroupBoxDefragTool = groupBox(TabSheet8, "GroupBoxDefragTool",
                                  QStringLiteral("Který nástroj použít pro defragmentaci a jeho parametry"));
    QWidget* group = GroupBoxDefragTool;
    RadioButton7 = radioButton(group, "RadioButton7", QStringLiteral("I&ntegrovaný v systému"));
    RadioButton8 = radioButton(group, "RadioButton8", QStringLiteral("Definovaný uživatelem"));

    GroupBoxDefragType =
        groupBox(group, "GroupBoxDefragType", QStringLiteral("Co defragmentovat (pouze Win 95/98/Me!)"));
    RadioButton14 = radioButton(GroupBoxDefragType, "RadioButton14",
                                QStringLiteral("Soubory i volné místo (=úplná defragmentace)"));
    RadioButton15 = radioButton(GroupBoxDefragType, "RadioButton15", QStringLiteral("Pouze soubory"));
    RadioButton16 = radioButton(GroupBoxDefragType, "RadioButton16", QStringLiteral("Pouze volné místo"));
    QVBoxLayout* type = column(GroupBoxDefragType);
    type->addWidget(RadioButton14);
    type->addWidget(RadioButton15);
    type->addWidget(RadioButton16);

    GroupBoxDefragShows =
        groupBox(group, "GroupBoxDefragShows", QStringLiteral("Při defragmentaci zobrazit (pouze Win 95/98/Me!)"));
    RadioButton17 =
        radioButton(GroupBoxDefragShows, "RadioButton17", QStringLiteral("Pouze informační panel s průběhem"));
    RadioButton18 = radioButton(GroupBoxDefragShows, "RadioButton18", QStringLiteral("Podrobnou mapu defragmentace"));
    QVBoxLayout* shows = column(GroupBoxDefragShows);
    shows->addWidget(RadioButton17);
    shows->addWidget(RadioButton18);

    GroupBox13 = groupBox(group, "GroupBox13", QStringLiteral("Parametry externího nástroje"));
    Edit3 = named(new QLineEdit(GroupBox13), "Edit3");
    Label6 = label(GroupBox13, "Label6", QStringLiteral("Cesta:"), Edit3);
    Button4 = browseButton(GroupBox13, "Button4", QStringLiteral("Nalistování externího defragmentovacího nástroje"));
    Edit6 = named(new QLineEdit(GroupBox13), "Edit6");
    Label14 = label(GroupBox13, "Label14", QStringLiteral("Parametry:"), Edit6);
    GroupBox20 = groupBox(GroupBox13, "GroupBox20", QStringLiteral("Defragmentace všech jednotek"));
    Edit4 = named(new QLineEdit(GroupBox20), "Edit4");
    Label8 = label(GroupBox20, "Label8", QStringLiteral("Parametr pro defragmentaci všech jednotek:"), Edit4);
    CheckBox25 = checkBox(GroupBox20, "CheckBox25", QStringLiteral("Navíc přidej písmena všech místních jednote&k"));
    QVBoxLayout* allDrives = column(GroupBox20);
    allDrives->addWidget(Label8);
    allDrives->addWidget(Edit4);
    allDrives->addWidget(CheckBox25);
    QVBoxLayout* external = column(GroupBox13);
    // A grid keeps the two labels in one column and the edits aligned beside them.
    auto* path = new QGridLayout;
    path->addWidget(Label6, 0, 0);
    path->addLayout(row({Edit3, Button4}), 0, 1);
    path->addWidget(Label14, 1, 0);
    path->addWidget(Edit6, 1, 1);
    external->addLayout(path);
    external->addWidget(GroupBox20);

    QVBoxLayout* layout = column(group);
    layout->addWidget(RadioButton7);
    layout->addWidget(GroupBoxDefragType);
    layout->addWidget(GroupBoxDefragShows);
    layout->addWidget(RadioButton8);
    layout->addWidget(GroupBox13);
    layout->addStretch(1);
    column(TabSheet8)->addWidget(GroupBoxDefragTool);

    // The browse result goes into Edit3, the defrag tool's path.
    connect(Button4, &QPushButton::clicked, this, &TConfig::Button4Click);
}

void TConfig::buildPageView()
{
    QWidget* page = TabSheet5;
    GroupBoxShowIn = groupBox(page, "GroupBoxShowIn", QStringLiteral("Zobrazovat Quorvelle v"));
    RadioButton9 = radioButton(GroupBoxShowIn, "RadioButton9",
                               QStringLiteral("pruhu &správce úloh (klasické zobrazení aplikací)"));
    RadioButton10 = radioButton(GroupBoxShowIn, "RadioButton10", QStringLiteral("&políčku s časovým údajem (SysTray)"));
    RadioButton11 =
        radioButton(GroupBoxShowIn, "RadioButton11", QStringLiteral("&obou dvou (pruh správce i políčko s časem)"));
    QVBoxLayout* showIn = column(GroupBoxShowIn);
    showIn->addWidget(RadioButton9);
    showIn->addWidget(RadioButton10);
    showIn->addWidget(RadioButton11);

    GroupBoxQuickInfo = groupBox(page, "GroupBoxQuickInfo",
                                 QStringLiteral("Systray QuickInfo - zobrazení informací nad ikonkou v systrayi"));
    cbSysTray_ShowFreeSpace = checkBox(GroupBoxQuickInfo, "cbSysTray_ShowFreeSpace",
                                       QStringLiteral("Zobrazovat volné místo jednotek jako titulek ikonky"));
    cbSysTray_Fixed = checkBox(GroupBoxQuickInfo, "cbSysTray_Fixed", QStringLiteral("Pevné disky"));
    cbSysTray_Removable = checkBox(GroupBoxQuickInfo, "cbSysTray_Removable", QStringLiteral("Výměnné disky"));
    cbSysTray_Remote = checkBox(GroupBoxQuickInfo, "cbSysTray_Remote", QStringLiteral("Síťové jednotky"));
    cbSysTray_RightClickDetails = checkBox(GroupBoxQuickInfo, "cbSysTray_RightClickDetails",
                                           QStringLiteral("Pravé tlačítko myši zobrazí podrobné informace"));
    QVBoxLayout* quickInfo = column(GroupBoxQuickInfo);
    quickInfo->addWidget(cbSysTray_ShowFreeSpace);
    // The three drive kinds sit on one indented row under the box that enables them.
    auto* kinds = row({cbSysTray_Fixed, cbSysTray_Removable, cbSysTray_Remote}, true);
    kinds->setContentsMargins(18, 0, 0, 0);
    quickInfo->addLayout(kinds);
    quickInfo->addWidget(cbSysTray_RightClickDetails);

    GroupBoxOther = groupBox(page, "GroupBoxOther", QStringLiteral("Další nastavení"));
    CheckBox18 = checkBox(GroupBoxOther, "CheckBox18",
                          QStringLiteral("Při &minimalizaci se přesuň do políčka s časovým údajem"));
    CheckBox22 =
        checkBox(GroupBoxOther, "CheckBox22", QStringLiteral("Při spuštění při startu se &zobraz v políčku s časem"));
    QVBoxLayout* other = column(GroupBoxOther);
    other->addWidget(CheckBox18);
    other->addWidget(CheckBox22);

    GroupBoxTotals =
        groupBox(page, "GroupBoxTotals", QStringLiteral("Souhrnné informace - do celkové kapacity počítat"));
    CheckBox8 = checkBox(GroupBoxTotals, "CheckBox8", QStringLiteral("Vybrané jednotky &na panelu"));
    CheckBox3 = checkBox(GroupBoxTotals, "CheckBox3", QStringLiteral("&Pevné disky"));
    CheckBox4 = checkBox(GroupBoxTotals, "CheckBox4", QStringLiteral("&Výměnné disky"));
    CheckBox5 = checkBox(GroupBoxTotals, "CheckBox5", QStringLiteral("&Síťové jednotky"));
    CheckBox6 = checkBox(GroupBoxTotals, "CheckBox6", QStringLiteral("&Jednotky CD-ROM"));
    auto* totals = new QGridLayout(GroupBoxTotals);
    totals->setVerticalSpacing(2);
    // CheckBox8 spans both columns. When it is checked, CheckBox8Click disables the four kinds
    // below it.
    totals->addWidget(CheckBox8, 0, 0, 1, 2);
    totals->addWidget(CheckBox3, 1, 0);
    totals->addWidget(CheckBox4, 1, 1);
    totals->addWidget(CheckBox5, 2, 0);
    totals->addWidget(CheckBox6, 2, 1);

    QVBoxLayout* layout = column(page);
    layout->addWidget(GroupBoxShowIn);
    layout->addWidget(GroupBoxQuickInfo);
    layout->addWidget(GroupBoxOther);
    layout->addWidget(GroupBoxTotals);
    layout->addStretch(1);
}

void TConfig::buildPageCleaner()
{
    QWidget* page = TabSheet3;
    GroupBoxDelete = groupBox(page, "GroupBoxDelete", QStringLiteral("Mazání souborů (podrobné výsledky)"));
    CheckBox11 = checkBox(GroupBoxDelete, "CheckBox11",
                          QStringLiteral("&Attributy souborů \"pouze pro čtení\" odstranit při mazání"));
    cbAutoSkipUndeleteable = checkBox(GroupBoxDelete, "cbAutoSkipUndeleteable",
                                      QStringLiteral("Soubory, &které nelze smazat, automaticky přeskočit"));
    cbConfirmDeleteOfEveryFile =
        checkBox(GroupBoxDelete, "cbConfirmDeleteOfEveryFile", QStringLiteral("&Potvrzovat smazání každé položky"));
    QVBoxLayout* deletion = column(GroupBoxDelete);
    deletion->addWidget(CheckBox11);
    deletion->addWidget(cbAutoSkipUndeleteable);
    deletion->addWidget(cbConfirmDeleteOfEveryFile);

    GroupBoxResults = groupBox(page, "GroupBoxResults", QStringLiteral("Výsledky hledání (podrobné výsledky)"));
    CheckBox14 =
        checkBox(GroupBoxResults, "CheckBox14", QStringLiteral("A&utomaticky vybrat všechny nalezené soubory"));
    CheckBox15 = checkBox(GroupBoxResults, "CheckBox15", QStringLiteral("Měnit šírku sloupců podle velikosti &okna"));
    QVBoxLayout* results = column(GroupBoxResults);
    results->addWidget(CheckBox14);
    results->addWidget(CheckBox15);

    GroupBoxColors = groupBox(page, "GroupBoxColors", QStringLiteral("Barevné rozlišení (podrobné výsledky)"));
    clbLichePozadi = named(new TColorBox(GroupBoxColors), "clbLichePozadi");
    Label15 = label(GroupBoxColors, "Label15", QStringLiteral("Podklad pro rozlišení dvojníků:"), clbLichePozadi);
    clbNesmazaneZaznamy = named(new TColorBox(GroupBoxColors), "clbNesmazaneZaznamy");
    Label16 = label(GroupBoxColors, "Label16", QStringLiteral("Podklad pro nesmazané záznamy:"), clbNesmazaneZaznamy);
    auto* colors = new QGridLayout(GroupBoxColors);
    colors->addWidget(Label15, 0, 0);
    colors->addWidget(clbLichePozadi, 0, 1);
    colors->addWidget(Label16, 1, 0);
    colors->addWidget(clbNesmazaneZaznamy, 1, 1);
    colors->setColumnStretch(1, 1);

    GroupBoxExport = groupBox(page, "GroupBoxExport", QStringLiteral("Export výsledků do souboru"));
    cbCSVSeparator = named(new QComboBox(GroupBoxExport), "cbCSVSeparator");
    // 48 dialog units, so the short separator entries still give a usable list.
    cbCSVSeparator->setMinimumWidth(FontUnits(this).x(48));
    Label1 = label(GroupBoxExport, "Label1", QStringLiteral("Oddělovač v souboru CSV:"), cbCSVSeparator);
    auto* exportRow = new QHBoxLayout(GroupBoxExport);
    exportRow->addWidget(Label1);
    exportRow->addWidget(cbCSVSeparator);
    exportRow->addStretch(1);

    QVBoxLayout* layout = column(page);
    layout->addWidget(GroupBoxDelete);
    layout->addWidget(GroupBoxResults);
    layout->addWidget(GroupBoxColors);
    layout->addWidget(GroupBoxExport);
    layout->addStretch(1);
}

void TConfig::buildPageStartupClean()
{
    QWidget* page = TabSheet6;
    GroupBoxStartupIE =
        groupBox(page, "GroupBoxStartupIE", QStringLiteral("Mazat při startu počítače - Internet Explorer"));
    cbStartupCleanIECache = checkBox(GroupBoxStartupIE, "cbStartupCleanIECache", QStringLiteral("Soubory cache"));
    cbStartupCleanIEHistory =
        checkBox(GroupBoxStartupIE, "cbStartupCleanIEHistory", QStringLiteral("Historie navštívených stránek"));
    cbStartupCleanIECookies = checkBox(GroupBoxStartupIE, "cbStartupCleanIECookies", QStringLiteral("Cookies"));
    QVBoxLayout* ie = column(GroupBoxStartupIE);
    ie->addWidget(cbStartupCleanIECache);
    ie->addWidget(cbStartupCleanIEHistory);
    ie->addWidget(cbStartupCleanIECookies);

    GroupBoxStartupFF =
        groupBox(page, "GroupBoxStartupFF", QStringLiteral("Mazat při startu počítače - Mozilla Firefox"));
    cbStartupCleanFFCache = checkBox(GroupBoxStartupFF, "cbStartupCleanFFCache", QStringLiteral("Soubory cache"));
    cbStartupCleanFFHistory =
        checkBox(GroupBoxStartupFF, "cbStartupCleanFFHistory", QStringLiteral("Historie navštívených stránek"));
    cbStartupCleanFFCookies = checkBox(GroupBoxStartupFF, "cbStartupCleanFFCookies", QStringLiteral("Cookies"));
    cbStartupCleanFFFormHistory =
        checkBox(GroupBoxStartupFF, "cbStartupCleanFFFormHistory", QStringLiteral("Historie formulářů"));
    QVBoxLayout* ff = column(GroupBoxStartupFF);
    ff->addWidget(cbStartupCleanFFCache);
    ff->addWidget(cbStartupCleanFFHistory);
    ff->addWidget(cbStartupCleanFFCookies);
    ff->addWidget(cbStartupCleanFFFormHistory);

    QVBoxLayout* layout = column(page);
    layout->addWidget(GroupBoxStartupIE);
    layout->addWidget(GroupBoxStartupFF);
    layout->addStretch(1);
}

void TConfig::buildPageDazovoRuzi()
{
    QWidget* page = TabSheet7;
    GroupBoxPaths = groupBox(page, "GroupBoxPaths", QStringLiteral("Cesty"));
    edDazovoRuziDefaultPath = named(new QLineEdit(GroupBoxPaths), "edDazovoRuziDefaultPath");
    Label18 = label(GroupBoxPaths, "Label18", QStringLiteral("Výchozí cesta pro analýzu:"), edDazovoRuziDefaultPath);
    btnDazovoRuziBrowsePath = browseButton(GroupBoxPaths, "btnDazovoRuziBrowsePath", QStringLiteral("Procházet..."));
    QVBoxLayout* paths = column(GroupBoxPaths);
    paths->addWidget(Label18);
    paths->addLayout(row({edDazovoRuziDefaultPath, btnDazovoRuziBrowsePath}));

    GroupBoxDefaultView = groupBox(page, "GroupBoxDefaultView", QStringLiteral("Výchozí zobrazení"));
    rbDazovoRuziGrafickeRozhrani =
        radioButton(GroupBoxDefaultView, "rbDazovoRuziGrafickeRozhrani", QStringLiteral("Grafické"));
    rbDazovoRuziTextoveRozhrani =
        radioButton(GroupBoxDefaultView, "rbDazovoRuziTextoveRozhrani", QStringLiteral("Podrobné textové"));
    QVBoxLayout* view = column(GroupBoxDefaultView);
    view->addWidget(rbDazovoRuziGrafickeRozhrani);
    view->addWidget(rbDazovoRuziTextoveRozhrani);

    GroupBoxPie = groupBox(page, "GroupBoxPie", QStringLiteral("Nastavení koláče"));
    seDazovoRuziPieParts = named(new QSpinBox(GroupBoxPie), "seDazovoRuziPieParts");
    // The pie edit takes the range of its own setting.
    setRangeOf(seDazovoRuziPieParts, Setting::DazovoRuziMaxPieSplit);
    Label17 = label(GroupBoxPie, "Label17", QStringLiteral("Maximální počet dílů koláče:"), seDazovoRuziPieParts);
    auto* pie = new QHBoxLayout(GroupBoxPie);
    pie->addWidget(Label17);
    pie->addWidget(seDazovoRuziPieParts);
    pie->addStretch(1);

    QVBoxLayout* layout = column(page);
    layout->addWidget(GroupBoxPaths);
    layout->addWidget(GroupBoxDefaultView);
    layout->addWidget(GroupBoxPie);
    layout->addStretch(1);

    // The chosen folder goes into edDazovoRuziDefaultPath.
    connect(btnDazovoRuziBrowsePath, &QPushButton::clicked, this, &TConfig::btnDazovoRuziBrowsePathClick);
}

// ---------------------------------------------------------------------------
// Enabling rules. Each runs when its control changes, by a click or by loading.

void TConfig::connectRules()
{
    // toggled also fires when the program changes a button, so loading settings runs the same
    // rules as a click.
    const auto onToggle = [this](QAbstractButton* button, void (TConfig::*rule)()) {
        connect(button, &QAbstractButton::toggled, this, rule);
    };
    onToggle(CheckBox8, &TConfig::CheckBox8Click);
    // CheckBox32's rule is left out of the first runs below because RadioButton5Click sets
    // CheckBox30 from both conditions.
    onToggle(CheckBox32, &TConfig::CheckBox32Click);
    onToggle(CheckBox33, &TConfig::CheckBox33Click);
    onToggle(RadioButton5, &TConfig::RadioButton5Click);
    // Both buttons of the pair share one rule. A switch toggles both, so the rule runs twice, and
    // each run reads both buttons, giving the same result.
    onToggle(RadioButton6, &TConfig::RadioButton5Click);
    onToggle(RadioButton7, &TConfig::RadioButton7Click);
    onToggle(RadioButton8, &TConfig::RadioButton7Click);
    onToggle(cbAutoRefresh, &TConfig::cbAutoRefreshClick);
    onToggle(cbAutoSkipUndeleteable, &TConfig::cbAutoSkipUndeleteableClick);
    onToggle(cbSysTray_ShowFreeSpace, &TConfig::cbSysTray_ShowFreeSpaceClick);

    // The window starts in a state that agrees with every rule.
    CheckBox8Click();
    // Each rule is also called directly once, since toggled fires only on a change and the first
    // state may already equal the default.
    CheckBox33Click();
    RadioButton5Click();
    RadioButton7Click();
    cbAutoRefreshClick();
    cbAutoSkipUndeleteableClick();
    cbSysTray_ShowFreeSpaceClick();
}

void TConfig::CheckBox8Click()
{
    // When the panel's selected drives are counted, the four drive kinds are disabled.
    const bool enabled = !CheckBox8->isChecked();
    for (QCheckBox* box : {CheckBox3, CheckBox4, CheckBox5, CheckBox6}) {
        box->setEnabled(enabled);
    }
}

void TConfig::CheckBox32Click()
{
    // Reporting only, without fixing, rules out automatic fixing. This rule does not look at
    // RadioButton5; RadioButton5Click joins both conditions.
    CheckBox30->setEnabled(!CheckBox32->isChecked());
}

void TConfig::CheckBox33Click()
{
    const bool enabled = CheckBox33->isChecked();
    // The list is spelled as initializer_list<QWidget*> because a label, a list and check boxes
    // share no other type a braced list could deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{Label13, ComboBox1, CheckBox2, CheckBox10}) {
        control->setEnabled(enabled);
    }
}

void TConfig::RadioButton5Click()
{
    // Only the chosen tool's parameters stay usable; GroupBox19 is set apart because
    // setControlsEnabled reaches direct children only.
    setControlsEnabled(GroupBox25, RadioButton5->isChecked());
    setControlsEnabled(GroupBox26, RadioButton6->isChecked());
    setControlsEnabled(GroupBox19, RadioButton6->isChecked());
    // This comes after GroupBox25's controls were enabled, so CheckBox30 also stays off while
    // reporting-only is checked.
    CheckBox30->setEnabled(RadioButton5->isChecked() && !CheckBox32->isChecked());
}

void TConfig::RadioButton7Click()
{
    // The five radio buttons are enabled one by one; their groups themselves stay enabled.
    for (QRadioButton* button : {RadioButton14, RadioButton15, RadioButton16, RadioButton17, RadioButton18}) {
        button->setEnabled(RadioButton7->isChecked());
    }
    setControlsEnabled(GroupBox13, RadioButton8->isChecked());
    setControlsEnabled(GroupBox20, RadioButton8->isChecked());
}

void TConfig::cbAutoRefreshClick()
{
    Label2->setEnabled(cbAutoRefresh->isChecked());
    seRefreshValue->setEnabled(cbAutoRefresh->isChecked());
}

void TConfig::cbAutoSkipUndeleteableClick()
{
    cbConfirmDeleteOfEveryFile->setEnabled(!cbAutoSkipUndeleteable->isChecked());
    // Auto-skip clears the confirm box as well as disabling it, so it is stored as off.
    if (cbAutoSkipUndeleteable->isChecked()) {
        cbConfirmDeleteOfEveryFile->setChecked(false);
    }
}

void TConfig::cbSysTray_ShowFreeSpaceClick()
{
    // The right-click choice depends on the same box as the three drive kinds.
    for (QCheckBox* box : {cbSysTray_Fixed, cbSysTray_Removable, cbSysTray_Remote, cbSysTray_RightClickDetails}) {
        box->setEnabled(cbSysTray_ShowFreeSpace->isChecked());
    }
}

// ---------------------------------------------------------------------------
// Creation, loading and storing

void TConfig::FormCreate()
{
    // The separators are filled before ReadINIs, so the stored index is checked against the full
    // list.
    cbCSVSeparator->clear();
    cbCSVSeparator->addItems(CsvSeparators());
    ReadINIs();
    if (MainForm) {
        QTreeWidget* list = MainForm->ListView;
        list->clearSelection();
        // The main list starts with its first row selected, when it has rows.
        if (list->topLevelItemCount() > 0) {
            list->topLevelItem(0)->setSelected(true);
        }
        // "m" is the switch StartupSwitches writes for a start with the session.
        if (FindCmdLineSwitch(QStringLiteral("m"))) {
            // The window is not shown only when tray-on-startup is checked and the taskbar-only
            // display is chosen.
            if (CheckBox22->isChecked() && RadioButton9->isChecked()) {
                MainForm->ShowApplicationWindow(false);
            }
            // The taskbar button here is the main window's own, and a start
            // with m does not show that window: whatever the choice of where
            // the program shows, the tray icon is the way back to it.
            MainForm->UpdateTrayIcon(true);
        }
        // Started only when the main window exists.
        MainForm->trHodiny->start();
    }
    // The dialog always opens on the general page after creation.
    PageControl1->setCurrentWidget(TabSheet1);
    if (MainForm) {
        MainForm->DiskList->CheckNow();
        // The tray icon is set to whatever the main window reports as active.
        MainForm->UpdateTrayIcon(MainForm->TrayIconActive());
    }
}

QString TConfig::controlValue(const ConfigKey& key) const
{
    // A radio group gives the value of the first checked button, in table order.
    if (!key.choices.empty()) {
        for (const ConfigChoice& choice : key.choices) {
            const auto* button = findChild<QRadioButton*>(QLatin1String(choice.control));
            if (button && button->isChecked()) {
                return QString::fromLatin1(choice.value);
            }
        }
        // No button checked: nothing chosen for a string, the default for a number.
        return key.type == ConfigType::String ? QString() : QString::fromLatin1(key.defaultValue);
    }
    // The first cast that succeeds decides how the value is read. A check box gives "1" or "0", a
    // spin box or list its number, and an edit its text.
    QWidget* control = findChild<QWidget*>(QLatin1String(key.control));
    if (const auto* box = qobject_cast<QCheckBox*>(control)) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (const auto* spin = qobject_cast<QSpinBox*>(control)) {
        return QString::number(spin->value());
    }
    if (const auto* colors = qobject_cast<TColorBox*>(control)) {
        // The colour is stored as a signed 32-bit decimal. setControlValue reads it back with
        // toInt and casts it to quint32, so the bits survive the round trip.
        return QString::number(static_cast<qint32>(colors->Selected()));
    }
    if (const auto* combo = qobject_cast<QComboBox*>(control)) {
        // A list stores its index, not its text.
        return QString::number(combo->currentIndex());
    }
    if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    // A key whose control is not found, or is of another kind, keeps its table default.
    return QString::fromLatin1(key.defaultValue);
}

void TConfig::setControlValue(const ConfigKey& key, const QString& value)
{
    if (!key.choices.empty()) {
        // With no exact match the table's fallback button is checked; a negative fallback means no
        // button at all.
        int match = key.fallbackChoice;
        for (std::size_t i = 0; i < key.choices.size(); ++i) {
            // Exact, case-sensitive comparison with each choice's value string.
            if (value == QLatin1String(key.choices[i].value)) {
                match = static_cast<int>(i);
                break;
            }
        }
        if (match >= 0) {
            if (auto* button = findChild<QRadioButton*>(QLatin1String(key.choices[match].control))) {
                button->setChecked(true);
            }
            return;
        }
        // Nothing chosen: no button of the group is checked.
        for (const ConfigChoice& choice : key.choices) {
            if (auto* button = findChild<QRadioButton*>(QLatin1String(choice.control))) {
                // An auto-exclusive button that is checked cannot be unchecked by
                // setChecked(false), so exclusivity is switched off around the call.
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        }
        return;
    }
    QWidget* control = findChild<QWidget*>(QLatin1String(key.control));
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value == QLatin1String("1"));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // Text that is not a number gives 0, and QSpinBox moves any value into its range.
        spin->setValue(value.toInt());
    } else if (auto* colors = qobject_cast<TColorBox*>(control)) {
        colors->SetSelected(static_cast<quint32>(value.toInt()));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An index outside the list selects the first item: a list without a
        // selection has no value for the windows that read it.
        const int index = value.toInt();
        // Example: "5" for a list of three items selects item 0, and so does "-1".
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        SetWholeText(edit, value);
    }
}

void TConfig::LoadControls()
{
    // Every key in the table, in table order; each control gets the value the settings store holds
    // now.
    for (const ConfigKey& key : ConfigKeys()) {
        setControlValue(key, settings().value(key.id));
    }
}

void TConfig::StoreControls()
{
    for (const ConfigKey& key : ConfigKeys()) {
        settings().setValue(key.id, controlValue(key));
    }
}

void TConfig::ReadINIs()
{
    // The ini object lives only to the end of this statement, after load has read it.
    settings().load(*OpenProgramIni(kSettingsFile));
    LoadControls();
    if (MainForm) {
        // The interval is in seconds and the timer in milliseconds: 30 gives 30000.
        MainForm->trObnovaInformaci->setInterval(seRefreshValue->value() * 1000);
    }
    // Run directly, since loading an unchanged value emits no toggled.
    CheckBox33Click();
    applySysTrayPopupMenu();
}

void TConfig::WriteINIs()
{
    // Controls are stored first, so the save below writes what the dialog shows.
    StoreControls();
    {
        // The ini object is closed at the end of this block, before the registry is touched.
        const std::unique_ptr<TIniFile> ini = OpenProgramIni(kSettingsFile);
        settings().save(*ini);
        // A failed save is reported, but the registry and the main window are still updated.
        if (!ini->UpdateFile()) {
            ShowSettingsNotSaved(this, kSettingsFile);
        }
    }
    // Any startup cleaning also needs a start with the session (the "/i" switch), even with the
    // run option off.
    if (!WriteStartupToRegistry(cbRunOnStartup->isChecked(), anyStartupCleaning())) {
        platform::messageBox(
            this,
            QStringLiteral("Nepodařilo se zapsat / zrušit informace nutné pro spuštění Quorvelleu při startu Windows."),
            QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
    if (MainForm) {
        // The main window's menu item mirrors the auto-refresh box.
        MainForm->mmAutoRefresh->setChecked(cbAutoRefresh->isChecked());
        MainForm->trObnovaInformaci->setInterval(seRefreshValue->value() * 1000);
        // The timer runs only while auto-refresh is on; its interval was set just before.
        if (cbAutoRefresh->isChecked()) {
            MainForm->trObnovaInformaci->start();
        } else {
            MainForm->trObnovaInformaci->stop();
        }
    }
    applySysTrayPopupMenu();
}

bool TConfig::anyStartupCleaning() const
{
    // Any one of the seven cleaning boxes is enough.
    for (const QCheckBox* box :
         {cbStartupCleanIECache, cbStartupCleanIEHistory, cbStartupCleanIECookies, cbStartupCleanFFCache,
          cbStartupCleanFFHistory, cbStartupCleanFFCookies, cbStartupCleanFFFormHistory}) {
        if (box->isChecked()) {
            return true;
        }
    }
    return false;
}

bool TConfig::WriteStartupToRegistry(bool Run, bool StartupClean)
{
    return UpdateStartupRegistration(platform::programFile(), Run, StartupClean);
}

void TConfig::applySysTrayPopupMenu()
{
    if (!MainForm) {
        return;
    }
    // The tray icon's menu is either the details menu or the program's own, by the right-click
    // option.
    MainForm->tiQuorvel->SetPopupMenu(cbSysTray_RightClickDetails->isChecked() ? MainForm->pmSysTrayDetailsMenu
                                                                               : MainForm->pmQuorvelMenu);
}

// ---------------------------------------------------------------------------
// Showing and closing

void TConfig::FormShow()
{
    // Controls are reloaded from the settings on each showing, so edits left from a closed showing
    // do not return.
    LoadControls();
    if (MainForm) {
        MainForm->MakeVisibles();
    }
    // Run directly, because loading values that did not change fires no rule.
    cbAutoSkipUndeleteableClick();
    cbSysTray_ShowFreeSpaceClick();
    cbAutoRefreshClick();
    if (MainForm) {
        // The main window's menu item overrides the stored value. If this changes the box, toggled
        // runs cbAutoRefreshClick again.
        cbAutoRefresh->setChecked(MainForm->mmAutoRefresh->isChecked());
    }
}

void TConfig::ShowOnPage(QObject* owner, SettingsPage page)
{
    auto* window = qobject_cast<QWidget*>(owner);
    if (MainForm && window) {
        // The dialog is placed relative to the calling window when both exist.
        MainForm->SetFormPosit(window, this);
    }
    // The page is picked by the SettingsPage value as an index: 0 the view page, 1 the cleaner
    // page, 2 the startup cleaning page, 3 the last page.
    QWidget* const pages[] = {TabSheet5, TabSheet3, TabSheet6, TabSheet7};
    PageControl1->setCurrentWidget(pages[static_cast<int>(page)]);
    // Modal: returns once the dialog has closed by any path.
    exec();
}

void TConfig::FormHide()
{
    if (MainForm) {
        MainForm->MakeVisibles();
    }
}

void TConfig::FormClose()
{
    // Only OK closes with 1. Every other close reads the file again, so the settings store and
    // controls return to the saved state.
    if (result() != 1) {
        ReadINIs();
    }
}

void TConfig::BitBtn1Click()
{
    // Writing comes before done, so FormClose sees result 1 and does not reload.
    WriteINIs();
    done(1);
}

void TConfig::Button2Click()
{
    // done(2) then runs FormClose, which reads the file once more.
    ReadINIs();
    done(2);
}

void TConfig::done(int result)
{
    // QDialog::done sets the result before FormClose reads it.
    QDialog::done(result);
    FormClose();
}

void TConfig::reject()
{
    // Escape and the title bar's close end here, so they count as Storno.
    done(2);
}

// ---------------------------------------------------------------------------
// Help, browsing and the example command lines

QString TConfig::HelpTopic() const
{
    const QWidget* page = PageControl1->currentWidget();
    // The help topic follows the object name of the page in front, e.g. "TabSheet4" for the disk
    // check.
    return page ? ConfigHelpTopic(page->objectName()) : QString();
}

void TConfig::BitBtn3Click()
{
    ShowHelpTopicOrSay(this, HelpTopic());
}

void TConfig::BrowseToolProgram(const QString& title, QLineEdit* target)
{
    OpenDialog1.title = title;
    OpenDialog1.fileName.clear();
    // The default extension is set fresh on each browse, along with the title and an empty name.
    OpenDialog1.defaultExt = QStringLiteral("*.exe");
    const QString chosen = platform::getOpenFileName(OpenDialog1);
    // A cancelled dialog gives an empty name and leaves the edit as it was.
    if (!chosen.isEmpty()) {
        OpenDialog1.fileName = chosen;
        target->setText(chosen);
    }
}

void TConfig::Button3Click()
{
    BrowseToolProgram(QStringLiteral("Nalistování externího scanovacího programu..."), Edit1);
}

void TConfig::Button4Click()
{
    BrowseToolProgram(QStringLiteral("Nalistování externího defragmentovacího programu..."), Edit3);
}

void TConfig::btnDazovoRuziBrowsePathClick()
{
    const QString folder = BrowseForFolder(QStringLiteral("Nalistovat adresář pro test"), 0);
    // An empty result, e.g. a cancelled dialog, leaves the path as it was.
    if (!folder.isEmpty()) {
        edDazovoRuziDefaultPath->setText(folder);
    }
}

void TConfig::Button1Click()
{
    // The example lines are built from the scan tool's path, parameters, all-drives parameter and
    // drive-letter option.
    platform::messageBox(this,
                         ExampleCommandLines(Edit1->text(), Edit5->text(), Edit2->text(), CheckBox24->isChecked()),
                         QStringLiteral("Informace"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TConfig::seRefreshValueKeyDown(int Key)
{
    // 13 is what eventFilter passes for Return or Enter.
    if (Key == 13) {
        Button1Click();
    }
}

bool TConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == seRefreshValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // interpretText takes the typed digits into the value before it is handled.
            seRefreshValue->interpretText();
            seRefreshValueKeyDown(13);
            // The key is consumed, so it does not reach the dialog, where Enter would press OK.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
