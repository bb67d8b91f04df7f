// The cleaner window's pages and controls, and the connections of their
// handlers.

#include "ui/cleaner/TDiskClean.h"

#include "core/Format.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/ScrollingPanel.h"

#include "ui/cleaner/CleanerWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace cleanerwidgets;

namespace {

// The width of the search-path box on the three search pages.
constexpr int kPathBoxWidth = 330;

// Value labels are bold and right-aligned, so the figures of a column line up on their right edge.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = boldLabel(text, parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The arrow half of a split button: its width comes from the font, and the Fixed horizontal policy
// keeps the row layout from stretching it.
QToolButton* dropDownButton(QWidget* parent, const char* name)
{
    auto* button = named(new QToolButton(parent), name);
    button->setArrowType(Qt::DownArrow);
    button->setFixedWidth(FontUnits(parent).arrowButtonWidth());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return button;
}

// A search page: the slot of the search-path box on the left, the page's
// own controls on the right above its search button (on a narrow screen, the
// path box above them).
void searchPage(QWidget* page, QWidget* options, QPushButton* search, QVBoxLayout*& slot)
{
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(12, 8, 8, 8);
    auto* sides = new SideBySide(page);
    pageLayout->addWidget(sides);
    // The slot stays empty here; it is handed back through the reference so the shared path box
    // can later be moved into whichever search page is active.
    slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    // The path box is as wide as the original's, or as its texts need; on a
    // small screen it gives up room before the page's options do.
    const FontUnits u(page);
    // The holder asks for kPathBoxWidth in font units and no height; with a Preferred policy it
    // can still shrink, which is how the options keep their room on a small screen.
    auto* slotHolder = new PreferredSizeWidget(QSize(u.x(kPathBoxWidth), 0), sides);
    slotHolder->setLayout(slot);
    slotHolder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sides->addPanel(slotHolder);
    auto* rightHolder = new QWidget(sides);
    auto* right = new QVBoxLayout(rightHolder);
    right->setContentsMargins(0, 0, 0, 0);
    // The options take all spare height, so the search button stays at the bottom of the right
    // side, and the stretch before it pushes it to the right.
    right->addWidget(options, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    searchRow->addWidget(search);
    right->addLayout(searchRow);
    // Only the right panel has a stretch factor, so extra window width goes to the page's options
    // rather than to the path box.
    sides->addPanel(rightHolder, 1);
}

// The search buttons differ from the others only by their bold, wrapping caption.
QPushButton* searchButton(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = wrappingButton(caption, parent, name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

void TDiskClean::buildWindow()
{
    // Tab indexes follow the order added, not the sheet names: 0 to 5 are TabSheet1, 3, 4, 5, 2,
    // 7. Code that picks a page should compare widgets, not index numbers.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet3 = named(new QWidget, "TabSheet3");
    TabSheet4 = named(new QWidget, "TabSheet4");
    TabSheet5 = named(new QWidget, "TabSheet5");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet7 = named(new QWidget, "TabSheet7");
    PageControl1->addTab(TabSheet1, QStringLiteral("Odpadky"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Velké soubory"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Dvojníci"));
    PageControl1->addTab(TabSheet5, QStringLiteral("MRUs"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Internet Explorer"));
    PageControl1->addTab(TabSheet7, QStringLiteral("Mozilla Firefox"));
    // The MRUs page is hidden but still occupies index 3.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5), false);

    buildPathBox();
    buildTrashPage();
    buildBigFilesPage();
    buildTwinsPage();
    buildInternetExplorerPage();
    buildFireFoxPage();

    // The window's own buttons sit below the pages, with "Zavřít" pushed to the right edge by the
    // stretch.
    BitBtn3 = plainButton(QStringLiteral("Možnosti..."), this, "BitBtn3");
    BitBtn2 = plainButton(QStringLiteral("Nápo&věda"), this, "BitBtn2");
    BitBtn1 = plainButton(QStringLiteral("Zavřít"), this, "BitBtn1");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // The timer is only configured here, ticking every 250 ms once started; it is not started in
    // this file.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
}

void TDiskClean::buildPathBox()
{
    // GroupBox4 gets no parent here: it is a single box shared by the three search pages and gets
    // a parent when it is placed in a page's slot.
    GroupBox4 = named(new QGroupBox(QStringLiteral("Výběr umístění")), "GroupBox4");
    Label1 = named(new QLabel(QStringLiteral("Vyberte &umístění, která se budou prohledávat:"), GroupBox4), "Label1");
    PathSelector = named(new QListWidget(GroupBox4), "PathSelector");
    // The buddy makes the label's Alt+U mnemonic focus the path list.
    Label1->setBuddy(PathSelector);
    // On a narrow screen the prompt takes two lines rather than the options' room.
    Label1->setWordWrap(true);

    BitBtn5 = plainButton(QStringLiteral("&Přidat..."), GroupBox4, "BitBtn5");
    sbPridatDropdown = dropDownButton(GroupBox4, "sbPridatDropdown");
    // The menus belong to the window rather than to the path box, so they stay put when the box
    // moves between pages.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    PridatVseMistni = PopupMenu1->addAction(QStringLiteral("Přidat vše místní"));
    PridatVseMistni->setObjectName(QStringLiteral("PridatVseMistni"));
    PridatVseVymenne = PopupMenu1->addAction(QStringLiteral("Přidat vše výměnné"));
    PridatVseVymenne->setObjectName(QStringLiteral("PridatVseVymenne"));
    PridatVseSitove = PopupMenu1->addAction(QStringLiteral("Přidat vše síťové"));
    PridatVseSitove->setObjectName(QStringLiteral("PridatVseSitove"));

    BitBtn9 = plainButton(QStringLiteral("O&debrat"), GroupBox4, "BitBtn9");
    sbOdebratDropdown = dropDownButton(GroupBox4, "sbOdebratDropdown");
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    OdebratVsechnyPolozky = PopupMenu2->addAction(QStringLiteral("Odebrat všechny položky"));
    OdebratVsechnyPolozky->setObjectName(QStringLiteral("OdebratVsechnyPolozky"));
    // "Zobraz vybraný..." is the one button in the row given a stretch factor, so it takes the
    // width left over and may wrap its caption.
    BitBtn11 = wrappingButton(QStringLiteral("Zobraz &vybraný..."), GroupBox4, "BitBtn11");

    Label2 = named(new QLabel(QStringLiteral("Přidat cestu ručně:"), GroupBox4), "Label2");
    Edit1 = named(new QLineEdit(GroupBox4), "Edit1");
    Label2->setBuddy(Edit1);
    AddButton = plainButton(QStringLiteral("Přidat &ručně"), GroupBox4, "AddButton");

    auto* pathButtons = new QHBoxLayout;
    // Zero spacing makes each arrow button touch its push button; the 4 px gaps separate the two
    // pairs and the last button.
    pathButtons->setSpacing(0);
    pathButtons->addWidget(BitBtn5);
    pathButtons->addWidget(sbPridatDropdown);
    pathButtons->addSpacing(4);
    pathButtons->addWidget(BitBtn9);
    pathButtons->addWidget(sbOdebratDropdown);
    pathButtons->addSpacing(4);
    pathButtons->addWidget(BitBtn11, 1);
    auto* typed = new QHBoxLayout;
    typed->addWidget(Edit1, 1);
    typed->addWidget(AddButton);
    auto* box = new QVBoxLayout(GroupBox4);
    box->setSpacing(4);
    box->addWidget(Label1);
    // The path list is the only stretching item, so it takes all the height the labels and rows
    // leave.
    box->addWidget(PathSelector, 1);
    box->addLayout(pathButtons);
    box->addWidget(Label2);
    box->addLayout(typed);
}

void TDiskClean::buildTrashPage()
{
    GroupBox1 = named(new QGroupBox(QStringLiteral("Možnosti čištění"), TabSheet1), "GroupBox1");
    TrashGroupSelector = named(new QListWidget(GroupBox1), "TrashGroupSelector");
    Button7 = wrappingButton(QStringLiteral("Upřesnit skupiny odpadků a další složky..."), GroupBox1, "Button7");
    auto* options = new QVBoxLayout(GroupBox1);
    options->addWidget(TrashGroupSelector, 1);
    options->addWidget(Button7);
    BitBtn4 = searchButton(QStringLiteral("Hledat odpadky!"), TabSheet1, "BitBtn4");
    // Being the default button, "Hledat odpadky!" is what Enter presses on this page, which is why
    // Enter in Edit1 is intercepted in eventFilter.
    BitBtn4->setDefault(true);
    searchPage(TabSheet1, GroupBox1, BitBtn4, m_pathSlot1);
}

void TDiskClean::buildBigFilesPage()
{
    GroupBox5 = named(new QGroupBox(QStringLiteral("Jaké soubory hledat"), TabSheet3), "GroupBox5");
    RadioButton3 = named(new QRadioButton(QStringLiteral("Najít soubory větší nebo rovny"), GroupBox5), "RadioButton3");
    // The size threshold is the mode ticked when the window is made.
    RadioButton3->setChecked(true);
    edMaxFileSize = named(new QLineEdit(GroupBox5), "edMaxFileSize");
    edMaxFileSize->setFixedWidth(FontUnits(this).x(70));
    cbDividerSelector = named(new QComboBox(GroupBox5), "cbDividerSelector");
    // The entries go from B up to GB; the chosen entry's index is the unit code the big-file
    // search passes on.
    cbDividerSelector->addItems(
        {QStringLiteral("B"), QStringLiteral("kB"), QStringLiteral("MB"), QStringLiteral("GB")});
    RadioButton4 = named(new QRadioButton(QStringLiteral("Najít"), GroupBox5), "RadioButton4");
    SpinEdit2 = named(new QSpinBox(GroupBox5), "SpinEdit2");
    // The lower bound of 1 means the "N largest" mode always keeps at least one file.
    SpinEdit2->setRange(1, 9999);
    SpinEdit2->setValue(1);
    SpinEdit2->setFixedWidth(FontUnits(this).x(70));
    Label3 = named(new QLabel(QStringLiteral("největších souborů"), GroupBox5), "Label3");
    // The unfiltered mode has no value control of its own, so no click on a control selects it.
    RadioButton5 = named(new WrappingRadioButton(QStringLiteral("Bez filtru - zobrazit všechny soubory seřazené dle "
                                                                "velikosti."),
                                                 GroupBox5),
                         "RadioButton5");

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(edMaxFileSize);
    sizeRow->addWidget(cbDividerSelector);
    sizeRow->addStretch(1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(RadioButton4);
    countRow->addWidget(SpinEdit2);
    countRow->addWidget(Label3);
    countRow->addStretch(1);
    auto* options = new QVBoxLayout(GroupBox5);
    options->addWidget(RadioButton3);
    options->addLayout(sizeRow);
    options->addSpacing(8);
    options->addLayout(countRow);
    options->addSpacing(8);
    options->addWidget(RadioButton5);
    options->addStretch(1);

    BitBtn8 = searchButton(QStringLiteral("Hledat velké soubory!"), TabSheet3, "BitBtn8");
    searchPage(TabSheet3, GroupBox5, BitBtn8, m_pathSlot3);

    // Clicking the value controls of a mode ticks that mode.
    for (QWidget* widget : std::initializer_list<QWidget*>{edMaxFileSize, cbDividerSelector, SpinEdit2, Label3}) {
        widget->installEventFilter(this);
    }
    // Presses on a spin box land on its inner line edit rather than on the box itself, so that
    // child needs the filter too; there may be none, hence the check.
    if (auto* spinEdit = SpinEdit2->findChild<QLineEdit*>()) {
        spinEdit->installEventFilter(this);
    }
}

void TDiskClean::buildTwinsPage()
{
    // The duplicate page nests a second tab control: search parameters and the file filter.
    PageControl2 = named(new QTabWidget(TabSheet4), "PageControl2");
    TabSheet6 = named(new QWidget, "TabSheet6");
    tabFiltry = named(new QWidget, "tabFiltry");
    PageControl2->addTab(TabSheet6, QStringLiteral("Parametry hledání"));
    PageControl2->addTab(tabFiltry, QStringLiteral("Filtr souborů"));

    GroupBox6 = named(new QGroupBox(QStringLiteral("Hledat soubory se stejnými vlastnostmi"), TabSheet6), "GroupBox6");
    CheckBox12 = named(new QCheckBox(QStringLiteral("Jméno souboru"), GroupBox6), "CheckBox12");
    // Matching by name is ticked at start; the three options indented below depend on it and are
    // handled through CheckBox12Click.
    CheckBox12->setChecked(true);
    CheckBox13 = named(new QCheckBox(QStringLiteral("Délka souboru"), GroupBox6), "CheckBox13");
    CheckBox14 = named(new QCheckBox(QStringLiteral("Datum poslední změny souboru"), GroupBox6), "CheckBox14");
    CheckBox15 =
        named(new QCheckBox(QStringLiteral("Rozlišovat VELKÁ/malá písmena ve jméně"), GroupBox6), "CheckBox15");
    cbCRC32 = named(new QCheckBox(QStringLiteral("Obsah souboru (CRC32)"), GroupBox6), "cbCRC32");
    Label18 = named(new QLabel(QStringLiteral("Tato volba počítá kontrolní součet u souborů dle jejich obsahu. "
                                              "Časová náročnost volby je přímo úměrná velikosti souborů)."),
                               GroupBox6),
                    "Label18");
    Label18->setWordWrap(true);
    auto* checks = new QVBoxLayout(GroupBox6);
    checks->setSpacing(2);
    checks->addWidget(CheckBox12);
    // The 18 px indent shows length, date and case as subordinate to the name option.
    for (QCheckBox* box : {CheckBox13, CheckBox14, CheckBox15}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(18);
        indented->addWidget(box);
        checks->addLayout(indented);
    }
    checks->addWidget(cbCRC32);
    checks->addWidget(Label18);

    GroupBox7 = named(new QGroupBox(QStringLiteral("Umístění dvojníků"), TabSheet6), "GroupBox7");
    // Neither location button is checked in this function.
    RadioButton7 = named(new QRadioButton(QStringLiteral("Musí se nacházet na stejném logickém disku"), GroupBox7),
                         "RadioButton7");
    RadioButton6 = named(new QRadioButton(QStringLiteral("Mohou být umístěni na různých logických discích"), GroupBox7),
                         "RadioButton6");
    auto* places = new QVBoxLayout(GroupBox7);
    places->setSpacing(2);
    places->addWidget(RadioButton7);
    places->addWidget(RadioButton6);
    auto* parameters = new QVBoxLayout(TabSheet6);
    parameters->setContentsMargins(6, 6, 6, 6);
    parameters->addWidget(GroupBox6);
    parameters->addWidget(GroupBox7);
    parameters->addStretch(1);

    TwinsGroupSelector = named(new QListWidget(tabFiltry), "TwinsGroupSelector");
    Button1 = plainButton(QStringLiteral("Upřesnit filtry..."), tabFiltry, "Button1");
    auto* filters = new QVBoxLayout(tabFiltry);
    filters->setContentsMargins(6, 6, 6, 6);
    filters->addWidget(TwinsGroupSelector, 1);
    auto* filterButtons = new QHBoxLayout;
    filterButtons->addStretch(1);
    filterButtons->addWidget(Button1);
    filters->addLayout(filterButtons);

    BitBtn10 = searchButton(QStringLiteral("Hledat dvojníky!"), TabSheet4, "BitBtn10");
    // The whole nested tab control is the options panel of the duplicate page, placed beside the
    // path slot like the other search pages.
    searchPage(TabSheet4, PageControl2, BitBtn10, m_pathSlot4);
}

void TDiskClean::buildInternetExplorerPage()
{
    GroupBox8 =
        named(new QGroupBox(QStringLiteral("Diskový prostor obsazený soubory prohlížeče IE"), TabSheet2), "GroupBox8");
    // The placeholder stays until the user asks for the sizes.
    const QString unknown = QStringLiteral("... B (... MB)");
    Label12 = valueLabel(GroupBox8, "Label12", unknown);
    Label13 = valueLabel(GroupBox8, "Label13", unknown);
    Label14 = valueLabel(GroupBox8, "Label14", unknown);
    // Room for the figures of a large cache (ten gigabytes), so that they
    // never take the room of the captions beside them.
    const QString large = FormatFloat(QStringLiteral(",0"), 9999999999.0) + QStringLiteral(" B (") +
                          FormatFloat(QStringLiteral(",0.0 MB"), 9536.7) + QLatin1Char(')');
    // The sample is 9999999999 bytes, and 9536.7 is that figure divided by 1048576; one extra
    // average character is added as margin.
    for (QLabel* value : {Label12, Label13, Label14}) {
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(large) + value->fontMetrics().averageCharWidth());
    }
    btnIEGetValues = wrappingButton(QStringLiteral("&Získat / přepočítat hodnoty"), GroupBox8, "btnIEGetValues");
    auto* sizes = new QGridLayout(GroupBox8);
    // Captions go in column 0 and may wrap, while figures go in column 1; a caption gives way
    // before its figure does.
    sizes->addWidget(
        named(new WrappingLabel(QStringLiteral("Dočasné soubory internetu zabírají:"), GroupBox8), "Label9"), 0, 0);
    sizes->addWidget(Label12, 0, 1);
    sizes->addWidget(named(new WrappingLabel(QStringLiteral("Cookies zabírají:"), GroupBox8), "Label10"), 1, 0);
    sizes->addWidget(Label13, 1, 1);
    sizes->addWidget(
        named(new WrappingLabel(QStringLiteral("Celkové místo obsazené internet cache:"), GroupBox8), "Label11"), 2, 0);
    sizes->addWidget(Label14, 2, 1);
    // (On a narrow screen a caption takes two lines rather than lose its end.)
    sizes->addWidget(btnIEGetValues, 3, 0, 1, 2, Qt::AlignRight);
    // Only the figure column stretches, and its right alignment keeps the numbers against the
    // right edge.
    sizes->setColumnStretch(1, 1);

    GroupBox9 = named(new QGroupBox(QStringLiteral("Rychlé mazání internetové cache"), TabSheet2), "GroupBox9");
    cbIEFiles = named(new QCheckBox(QStringLiteral("Dočasné soubory (cache)"), GroupBox9), "cbIEFiles");
    cbIECookies = named(new QCheckBox(QStringLiteral("Cookies"), GroupBox9), "cbIECookies");
    cbIEHistory = named(new QCheckBox(QStringLiteral("Historie navštívených stránek"), GroupBox9), "cbIEHistory");
    btnIEDeleteFiles = wrappingButton(QStringLiteral("Smazat vybrané položky prohlížeče Internet Explorer"), GroupBox9,
                                      "btnIEDeleteFiles");
    auto* deletion = new QVBoxLayout(GroupBox9);
    deletion->addWidget(boldLabel(QStringLiteral("Smazat tyto položky:"), GroupBox9, "Label15"));
    deletion->addWidget(cbIEFiles);
    deletion->addWidget(cbIECookies);
    deletion->addWidget(cbIEHistory);
    deletion->addStretch(1);
    deletion->addWidget(btnIEDeleteFiles);

    GroupBox10 = named(new QGroupBox(QStringLiteral("Další možnost"), TabSheet2), "GroupBox10");
    auto* hint = named(new QLabel(QStringLiteral("Pokud chcete pracovat podrobněji s internetovou cache, použijte "
                                                 "nástroj Quorvelle - [RuzuzariDerar Ozevare]. Pro jeho spuštění "
                                                 "můžete použít tlačítko níže."),
                                  GroupBox10),
                       "Label16");
    // The long hint wraps so it never sets the width of the group.
    hint->setWordWrap(true);
    BitBtn12 = wrappingButton(QStringLiteral("Spustit RuzuzariDerar Ozevare"), GroupBox10, "BitBtn12");
    auto* other = new QVBoxLayout(GroupBox10);
    other->addWidget(hint);
    other->addWidget(BitBtn12, 0, Qt::AlignRight);

    auto* page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(12, 8, 8, 8);
    auto* sides = new SideBySide(TabSheet2);
    page->addWidget(sides);
    auto* leftHolder = new QWidget(sides);
    auto* left = new QVBoxLayout(leftHolder);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(GroupBox8);
    left->addWidget(GroupBox10);
    left->addStretch(1);
    // The sizes and the hint share the left side with weight 3 against 2 for the deletion group.
    sides->addPanel(leftHolder, 3);
    sides->addPanel(GroupBox9, 2);
}

void TDiskClean::buildFireFoxPage()
{
    gbFFValues = named(new QGroupBox(QStringLiteral("Diskový prostor obsazený soubory prohlížeče Firefox"), TabSheet7),
                       "gbFFValues");
    const QString unknown = QStringLiteral("... B (... MB)");
    // The profile count starts as "..." and keeps it while no profile count is known.
    lbFFPocetProfilu = valueLabel(gbFFValues, "lbFFPocetProfilu", QStringLiteral("..."));
    lbFFCacheSize = valueLabel(gbFFValues, "lbFFCacheSize", unknown);
    lbFFHistorySize = valueLabel(gbFFValues, "lbFFHistorySize", unknown);
    lbFFCookiesSize = valueLabel(gbFFValues, "lbFFCookiesSize", unknown);
    lbFFFormsHistorySize = valueLabel(gbFFValues, "lbFFFormsHistorySize", unknown);
    btnFFGetValues = wrappingButton(QStringLiteral("&Získat / přepočítat hodnoty"), gbFFValues, "btnFFGetValues");
    auto* sizes = new QGridLayout(gbFFValues);
    // The table keeps caption, object name and value label of each row together, so the grid rows
    // are built in one loop.
    const struct
    {
        const char* name;
        const char* text;
        QLabel* value;
    } rows[] = {
        {"Label19", "Počet profilů:", lbFFPocetProfilu},
        {"Label20", "Soubory cache zabírají:", lbFFCacheSize},
        {"Label21", "Soubor historie navštívených stránek:", lbFFHistorySize},
        {"Label22", "Cookies:", lbFFCookiesSize},
        {"Label23", "Historie formulářů:", lbFFFormsHistorySize},
    };
    int line = 0;
    for (const auto& row : rows) {
        // The row texts are plain char literals holding Czech letters, so they are decoded as
        // UTF-8.
        sizes->addWidget(named(new WrappingLabel(QString::fromUtf8(row.text), gbFFValues), row.name), line, 0);
        sizes->addWidget(row.value, line, 1);
        ++line;
    }
    // After the loop, line is 5: the button takes row 5 across both columns, and the stretch on
    // row 6 keeps the rows packed at the top.
    sizes->addWidget(btnFFGetValues, line, 0, 1, 2, Qt::AlignRight);
    sizes->setColumnStretch(1, 1);
    sizes->setRowStretch(line + 1, 1);

    gbFFDeleteFiles =
        named(new QGroupBox(QStringLiteral("Rychlé mazání souborů prohlížeče FireFox"), TabSheet7), "gbFFDeleteFiles");
    cbFFCache = named(new QCheckBox(QStringLiteral("Dočasné soubory (cache)"), gbFFDeleteFiles), "cbFFCache");
    cbFFCookies = named(new QCheckBox(QStringLiteral("Cookies"), gbFFDeleteFiles), "cbFFCookies");
    cbFFHistory = named(new QCheckBox(QStringLiteral("Historie navštívených stránek"), gbFFDeleteFiles), "cbFFHistory");
    cbFFFormsHistory = named(new QCheckBox(QStringLiteral("Historie formulářů"), gbFFDeleteFiles), "cbFFFormsHistory");
    btnFFDeleteFiles = wrappingButton(QStringLiteral("Smazat vybrané položky prohlížeče Mozilla Firefox"),
                                      gbFFDeleteFiles, "btnFFDeleteFiles");
    auto* deletion = new QVBoxLayout(gbFFDeleteFiles);
    deletion->addWidget(boldLabel(QStringLiteral("Smazat tyto položky:"), gbFFDeleteFiles, "Label24"));
    for (QCheckBox* box : {cbFFCache, cbFFCookies, cbFFHistory, cbFFFormsHistory}) {
        deletion->addWidget(box);
    }
    deletion->addStretch(1);
    deletion->addWidget(btnFFDeleteFiles);

    // The strip uses the tooltip colours so it stands out from the page; whether it shows is
    // decided in InitFireFoxTab.
    shFireFoxInfo = named(new QFrame(TabSheet7), "shFireFoxInfo");
    shFireFoxInfo->setFrameShape(QFrame::Box);
    shFireFoxInfo->setAutoFillBackground(true);
    QPalette palette = shFireFoxInfo->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    shFireFoxInfo->setPalette(palette);
    lbFireFoxInfo = boldLabel(QStringLiteral("Prohlížeč Mozilla Firefox není pravděpodobně nainstalován"),
                              shFireFoxInfo, "lbFireFoxInfo");
    QFont italic = lbFireFoxInfo->font();
    italic.setItalic(true);
    lbFireFoxInfo->setFont(italic);
    lbFireFoxInfo->setAlignment(Qt::AlignCenter);
    lbFireFoxInfo->setWordWrap(true);
    auto* strip = new QHBoxLayout(shFireFoxInfo);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->addWidget(lbFireFoxInfo);

    // The values and deletion groups split the width 3 to 2, as on the Internet Explorer page.
    auto* groups = new SideBySide(TabSheet7);
    groups->addPanel(gbFFValues, 3);
    groups->addPanel(gbFFDeleteFiles, 2);
    auto* page = new QVBoxLayout(TabSheet7);
    page->setContentsMargins(12, 8, 8, 8);
    page->addWidget(groups, 1);
    // The strip sits below both groups and takes only the height its text needs.
    page->addWidget(shFireFoxInfo);
}

void TDiskClean::connectControls()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, &TDiskClean::PageControl1Change);
    // "Zavřít" goes through close(), so it meets the same refusal in closeEvent as any other close
    // while the window is busy.
    connect(BitBtn1, &QPushButton::clicked, this, &TDiskClean::close);
    connect(BitBtn2, &QPushButton::clicked, this, &TDiskClean::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TDiskClean::BitBtn3Click);

    connect(AddButton, &QPushButton::clicked, this, &TDiskClean::AddButtonClick);
    connect(Edit1, &QLineEdit::textChanged, this, &TDiskClean::Edit1Change);
    // Enter in the typed path only adds it (see eventFilter).
    Edit1->installEventFilter(this);
    connect(BitBtn5, &QPushButton::clicked, this, &TDiskClean::BitBtn5Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TDiskClean::BitBtn9Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TDiskClean::BitBtn11Click);
    // Both arrow buttons share one handler and pass the button pressed, so the handler knows which
    // menu to pop up.
    connect(sbPridatDropdown, &QToolButton::clicked, this, [this] { sbPridatDropdownClick(sbPridatDropdown); });
    connect(sbOdebratDropdown, &QToolButton::clicked, this, [this] { sbPridatDropdownClick(sbOdebratDropdown); });
    connect(PridatVseMistni, &QAction::triggered, this, &TDiskClean::AddLocalDrives);
    connect(PridatVseVymenne, &QAction::triggered, this, &TDiskClean::AddRemovableDrives);
    connect(PridatVseSitove, &QAction::triggered, this, &TDiskClean::AddNetworkDrives);
    connect(OdebratVsechnyPolozky, &QAction::triggered, this, &TDiskClean::OdebratVsechnyPolozkyClick);

    // The handler names do not match the buttons: BitBtn4 runs Button6Click, and BitBtn8 runs
    // Button9Click.
    connect(BitBtn4, &QPushButton::clicked, this, &TDiskClean::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TDiskClean::Button7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TDiskClean::Button9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TDiskClean::StartDuplicatesClick);
    connect(Button1, &QPushButton::clicked, this, &TDiskClean::Button1Click);
    // The toggled signal also fires when the box is checked from code, such as when settings are
    // applied, not only on a user's click.
    connect(CheckBox12, &QCheckBox::toggled, this, &TDiskClean::CheckBox12Click);
    connect(cbCRC32, &QCheckBox::toggled, this, &TDiskClean::cbCRC32Click);
    connect(Timer1, &QTimer::timeout, this, &TDiskClean::Timer1Timer);

    connect(btnIEGetValues, &QPushButton::clicked, this, &TDiskClean::btnIEGetValuesClick);
    connect(btnIEDeleteFiles, &QPushButton::clicked, this, &TDiskClean::btnIEDeleteFilesClick);
    connect(BitBtn12, &QPushButton::clicked, this, &TDiskClean::BitBtn12Click);
    connect(btnFFGetValues, &QPushButton::clicked, this, &TDiskClean::btnFFGetValuesClick);
    connect(btnFFDeleteFiles, &QPushButton::clicked, this, &TDiskClean::btnFFDeleteFilesClick);
}

bool TDiskClean::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter key are treated as "add".
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consumed here: the page's default button must not start a search.
            if (AddButton->isEnabled()) {
                AddButtonClick();
            }
            // The key is consumed even when AddButton is disabled, so Enter in Edit1 never falls
            // through to the default search button.
            return true;
        }
    }
    // Mouse presses are only noted, not consumed: after the mode is ticked, the press still
    // reaches the base filter and the control itself.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == edMaxFileSize || watched == cbDividerSelector) {
            cbDividerSelectorClick();
        } else if (watched == Label3 || watched == SpinEdit2 ||
                   (watched->parent() == SpinEdit2 && watched->isWidgetType())) {
            SpinEdit2Click();
        }
    }
    // Every event that is not consumed above goes on to TFormEvents' own filter.
    return TFormEvents<QDialog>::eventFilter(watched, event);
}
