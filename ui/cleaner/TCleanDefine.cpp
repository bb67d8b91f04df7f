/*
 * Builds and runs the modal editor of the cleaner's junk mask groups and of two folder lists. The
 * group page shows one group of Cleaner at a time in the property fields. The fields are loaded
 * and saved through a MaskGroupList, which groups() builds anew for each command from the combo
 * box, CurrentGroup, Cleaner and four callbacks: load, save, clear and enable. FormShow refills
 * the combo box and both lists from Cleaner, then selects InitialGroup when it is in range. OK
 * closes only after MaskGroupList::Accept agrees. Nothing here writes the folder lists or the two
 * folder colours back into Cleaner.
 */
#include "ui/cleaner/TCleanDefine.h"

#include "core/Tools.h"
#include "engine/DefaultTrashGroups.h"
#include "engine/TDiskCleaner.h"
#include "platform/Files.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanerWidgets.h"
#include "ui/cleaner/GroupEditing.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/PathListItems.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TInputBoxEx.h"
#include "ui/shared/hh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace cleanerwidgets;

// The global handle of an editor. QPointer turns null by itself once the dialog it points at is
// destroyed, and the destructor also clears it when it points at this one.
QPointer<TCleanDefine> CleanDefine;

namespace {

// Wraps the text so that the long notes fit the dialog's fixed width instead of widening it.
QLabel* noteLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

// The buttons of a folder list, stacked beside it.
QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons) {
        column->addWidget(button);
    }
    // The trailing stretch keeps the buttons packed at the top when the list is taller than they
    // are.
    column->addStretch(1);
    return column;
}

void deleteSelectedLine(QListWidget* list)
{
    // Removes the current row only when it is also selected, so a current row whose selection was
    // cleared stays. takeItem hands the item over to the caller, which is why it is deleted here.
    const int row = list->currentRow();
    if (row >= 0 && list->currentItem() && list->currentItem()->isSelected()) {
        delete list->takeItem(row);
    }
}

} // namespace

TCleanDefine::TCleanDefine(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("CleanDefine"));
    setWindowTitle(QStringLiteral("Definice vlastních skupin a dalších složek"));
    // A fixed-size dialog with only a close button in its frame; the size itself is set below.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet3 = named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet1, QStringLiteral("Skupiny odpadků"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Další složky"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Ignorovat složky"));
    // Both builders parent their widgets to the three tab pages, so the pages must exist before
    // these calls.
    buildGroupsPage();
    buildFoldersPages();

    BitBtn2 = plainButton(QStringLiteral("S&torno"), this, "BitBtn2");
    BitBtn1 = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn3 = plainButton(QStringLiteral("&Nápověda"), this, "BitBtn3");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    // FontUnits turns the design size of 433 by 374 into pixels for the dialog's font, so the
    // fixed size grows with a larger font.
    setFixedSize(FontUnits(this).formSize(this, 433, 374));

    connect(BitBtn1, &QPushButton::clicked, this, &TCleanDefine::Button1Click);
    // Cancel runs no Accept, so the fields on screen are not saved into the current group.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtn3, &QPushButton::clicked, this, &TCleanDefine::BitBtn3Click);

    // FormCreate.
    CurrentGroup = -1;
    // -1 means no group is loaded yet. LoadGroup and SaveGroup return at once for any index below
    // 0.
    InitialGroup = -1;
}

TCleanDefine::~TCleanDefine()
{
    // Clears the handle only when it is this dialog, so destroying another instance does not drop
    // the handle of a live one.
    if (CleanDefine == this) {
        CleanDefine = nullptr;
    }
}

void TCleanDefine::buildGroupsPage()
{
    Label1 = noteLabel(QStringLiteral("Pozn.: pokud chcete vložit do polí více jak jednu hodnotu, oddělujte je mezi "
                                      "sebou středníkem nebo použijte pohodlný editor (tlačítka '...')."),
                       TabSheet1, "Label1");
    GroupBox1 = named(new QGroupBox(QStringLiteral("Skupiny definovaných masek"), TabSheet1), "GroupBox1");
    Label2 = named(new QLabel(QStringLiteral("Vyberte skupinu:"), GroupBox1), "Label2");
    cbMaskGroups = named(new QComboBox(GroupBox1), "cbMaskGroups");
    // The buddy lets the label's mnemonic move the focus to the combo box; the buddies below do
    // the same for the fields.
    Label2->setBuddy(cbMaskGroups);
    BitBtn12 = plainButton(QStringLiteral("Nová..."), GroupBox1, "BitBtn12");
    BitBtn13 = plainButton(QStringLiteral("Smazat"), GroupBox1, "BitBtn13");

    GroupBox2 = named(new QGroupBox(QStringLiteral("Vlastnosti vybrané skupiny"), GroupBox1), "GroupBox2");
    Label3 = named(new QLabel(QStringLiteral("&Název:"), GroupBox2), "Label3");
    Edit1 = named(new QLineEdit(GroupBox2), "Edit1");
    Label4 = named(new QLabel(QStringLiteral("Hledat:"), GroupBox2), "Label4");
    Edit2 = named(new QLineEdit(GroupBox2), "Edit2");
    BitBtn4 = plainButton(QStringLiteral("..."), GroupBox2, "BitBtn4");
    Label5 = named(new QLabel(QStringLiteral("Vyloučit:"), GroupBox2), "Label5");
    Edit3 = named(new QLineEdit(GroupBox2), "Edit3");
    BitBtn5 = plainButton(QStringLiteral("..."), GroupBox2, "BitBtn5");
    // Each '...' button opens the mask editor for the field to its left. The width is fixed in
    // font units so the buttons stay narrow.
    for (QPushButton* button : {BitBtn4, BitBtn5}) {
        button->setToolTip(QStringLiteral("Sestavit..."));
        button->setFixedWidth(FontUnits(button).x(28));
    }
    Label6 = named(new QLabel(QStringLiteral("Barevné rozlišení:"), GroupBox2), "Label6");
    clbBarevneRozliseni = named(new TColorBox(GroupBox2), "clbBarevneRozliseni");
    cbQuickSearchDefault =
        named(new QCheckBox(QStringLiteral("Zahrnout do rychlého čištění"), GroupBox2), "cbQuickSearchDefault");
    Label3->setBuddy(Edit1);
    Label4->setBuddy(Edit2);
    Label5->setBuddy(Edit3);
    Label6->setBuddy(clbBarevneRozliseni);

    // Column 1 holds the fields. The name, the colour box and the check box span columns 1 and 2,
    // because they have no '...' button beside them.
    auto* properties = new QGridLayout(GroupBox2);
    properties->addWidget(Label3, 0, 0);
    properties->addWidget(Edit1, 0, 1, 1, 2);
    properties->addWidget(Label4, 1, 0);
    properties->addWidget(Edit2, 1, 1);
    properties->addWidget(BitBtn4, 1, 2);
    properties->addWidget(Label5, 2, 0);
    properties->addWidget(Edit3, 2, 1);
    properties->addWidget(BitBtn5, 2, 2);
    properties->addWidget(Label6, 3, 0);
    properties->addWidget(clbBarevneRozliseni, 3, 1, 1, 2);
    properties->addWidget(cbQuickSearchDefault, 4, 1, 1, 2);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(Label2);
    chooser->addWidget(cbMaskGroups, 1);
    chooser->addWidget(BitBtn12);
    chooser->addWidget(BitBtn13);
    auto* groups = new QVBoxLayout(GroupBox1);
    groups->addLayout(chooser);
    groups->addWidget(GroupBox2);

    Button3 = plainButton(QStringLiteral("Obnovit výchozí nastavení"), TabSheet1, "Button3");
    auto* reset = new QHBoxLayout;
    reset->addStretch(1);
    reset->addWidget(Button3);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(Label1);
    page->addWidget(GroupBox1);
    page->addStretch(1);
    page->addLayout(reset);

    // activated fires only on a choice by the user, not on setCurrentIndex. FormShow therefore
    // calls cbMaskGroupsChange itself after it selects InitialGroup.
    connect(cbMaskGroups, &QComboBox::activated, this, &TCleanDefine::cbMaskGroupsChange);
    connect(BitBtn12, &QPushButton::clicked, this, &TCleanDefine::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TCleanDefine::BitBtn13Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TCleanDefine::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TCleanDefine::BitBtn5Click);
    connect(Button3, &QPushButton::clicked, this, &TCleanDefine::Button3Click);
}

void TCleanDefine::buildFoldersPages()
{
    Label7 = noteLabel(QStringLiteral("Upozornění: Veškeré soubory v těchto složkách včetně jejich podsložek budou "
                                      "považovány za nežádoucí soubory!"),
                       TabSheet2, "Label7");
    GroupBox3 = named(new QGroupBox(QStringLiteral("Považovat za nežádoucí soubory vše v těchto složkách a jejich "
                                                   "podsložkách"),
                                    TabSheet2),
                      "GroupBox3");
    ListBox1 = named(new QListWidget(GroupBox3), "ListBox1");
    BitBtn7 = plainButton(QStringLiteral("Přidat..."), GroupBox3, "BitBtn7");
    BitBtn8 = plainButton(QStringLiteral("Odebrat"), GroupBox3, "BitBtn8");
    BitBtn9 = plainButton(QStringLiteral("Přidat ručně..."), GroupBox3, "BitBtn9");
    btnShowTempDir = plainButton(QStringLiteral("TEMP - zobrazit..."), GroupBox3, "btnShowTempDir");
    // The list takes all the spare width; its buttons form a column on the right.
    auto* extra = new QHBoxLayout(GroupBox3);
    extra->addWidget(ListBox1, 1);
    extra->addLayout(buttonColumn({BitBtn7, BitBtn8, BitBtn9, btnShowTempDir}));

    GroupBox4 = named(new QGroupBox(QStringLiteral("Barevné rozlišení"), TabSheet2), "GroupBox4");
    Label8 = named(new QLabel(QStringLiteral("Vlastní adresáře:"), GroupBox4), "Label8");
    clbBarevneRozliseniAdresare = named(new TColorBox(GroupBox4), "clbBarevneRozliseniAdresare");
    Label9 = named(new QLabel(QStringLiteral("Odkládací (TEMP):"), GroupBox4), "Label9");
    clbBarevneRozliseniTemp = named(new TColorBox(GroupBox4), "clbBarevneRozliseniTemp");
    Label8->setBuddy(clbBarevneRozliseniAdresare);
    Label9->setBuddy(clbBarevneRozliseniTemp);
    auto* colours = new QGridLayout(GroupBox4);
    colours->addWidget(Label8, 0, 0);
    colours->addWidget(clbBarevneRozliseniAdresare, 0, 1);
    colours->addWidget(Label9, 1, 0);
    colours->addWidget(clbBarevneRozliseniTemp, 1, 1);
    // The empty column 2 takes the spare width, so the colour boxes keep their natural width
    // beside their labels.
    colours->setColumnStretch(2, 1);

    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(Label7);
    page2->addWidget(GroupBox3, 1);
    page2->addWidget(GroupBox4);

    Label10 = noteLabel(QStringLiteral("Pozn.: Tyto složky a jejich podsložky se budou zcela ignorovat při hledání "
                                       "nežádoucích souborů. Tato karta má přednost před kartou 'Další složky'."),
                        TabSheet3, "Label10");
    GroupBox5 = named(new QGroupBox(QStringLiteral("Seznam ignorovaných složky"), TabSheet3), "GroupBox5");
    ListBox2 = named(new QListWidget(GroupBox5), "ListBox2");
    BitBtn6 = plainButton(QStringLiteral("Přidat..."), GroupBox5, "BitBtn6");
    BitBtn10 = plainButton(QStringLiteral("Odebrat"), GroupBox5, "BitBtn10");
    BitBtn11 = plainButton(QStringLiteral("Přidat ručně..."), GroupBox5, "BitBtn11");
    auto* ignored = new QHBoxLayout(GroupBox5);
    ignored->addWidget(ListBox2, 1);
    ignored->addLayout(buttonColumn({BitBtn6, BitBtn10, BitBtn11}));
    auto* page3 = new QVBoxLayout(TabSheet3);
    page3->addWidget(Label10);
    page3->addWidget(GroupBox5, 1);

    connect(BitBtn7, &QPushButton::clicked, this, &TCleanDefine::BitBtn7Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TCleanDefine::BitBtn6Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TCleanDefine::BitBtn8Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TCleanDefine::BitBtn10Click);
    // Both "Přidat ručně..." buttons share one handler, which picks the list by the sender's
    // object name. "BitBtn11" goes to ListBox2, and BitBtn9, named "BitBtn9", goes to ListBox1.
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn11Click(BitBtn9); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(BitBtn11); });
    connect(btnShowTempDir, &QPushButton::clicked, this, &TCleanDefine::btnShowTempDirClick);
}

int TCleanDefine::groupCount() const
{
    // Without a cleaner this is zero. Every index check and the enabling of the fields then treat
    // the cleaner as holding no groups.
    return Cleaner ? Cleaner->GetGroupCount() : 0;
}

// ---------------------------------------------------------------------------
// Showing

void TCleanDefine::FormShow()
{
    // Runs before the dialog's contents are filled, so the dialog is positioned against its parent
    // widget.
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
        main->SetFormPosit(parentWidget(), this);
    }
    // The combo box is filled first, because selecting InitialGroup below needs its entries.
    FillMaskGroups();
    // Both lists are cleared before refilling, so showing the dialog again does not list the
    // folders twice.
    ListBox1->clear();
    ListBox2->clear();
    if (Cleaner) {
        for (const QString& folder : Cleaner->CustomDirs.ToStringList()) {
            AddPathItem(ListBox1, folder);
        }
        for (const QString& folder : Cleaner->ExcludedFolders.ToStringList()) {
            AddPathItem(ListBox2, folder);
        }
    }
    // Each showing starts on the groups page, whichever page was open last time.
    PageControl1->setCurrentIndex(0);
    // An out-of-range InitialGroup is ignored. For example, 5 with three groups selects nothing
    // here and leaves the choice made by FillMaskGroups.
    if (InitialGroup >= 0 && InitialGroup < groupCount()) {
        cbMaskGroups->setCurrentIndex(InitialGroup);
        // Called by hand because the index set in code does not emit activated; this loads the
        // group into the fields.
        cbMaskGroupsChange();
    }
    // Runs last, so the fields' enabled state matches the group count Cleaner has now.
    UpdateGroupControls();
}

void TCleanDefine::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}

// ---------------------------------------------------------------------------
// The groups

MaskGroupList TCleanDefine::groups()
{
    // The callbacks, in order: load a group into the fields, save the fields into a group, clear
    // the fields when no group is shown, and update which controls are enabled.
    return {this,
            cbMaskGroups,
            CurrentGroup,
            Cleaner,
            [this](int index) { LoadGroup(index); },
            [this](int index) { SaveGroup(index); },
            [this] {
                Edit1->clear();
                Edit2->clear();
                Edit3->clear();
                clbBarevneRozliseni->SetSelected(0);
                cbQuickSearchDefault->setChecked(false);
            },
            [this] { UpdateGroupControls(); }};
}

void TCleanDefine::FillMaskGroups()
{
    // Fills the combo box with the group names through MaskGroupList.
    groups().Fill();
}

void TCleanDefine::cbMaskGroupsChange()
{
    // Lets MaskGroupList switch CurrentGroup to the combo box's choice, saving and loading fields
    // through the callbacks.
    groups().Change();
}

void TCleanDefine::LoadGroup(int Index)
{
    // Any index out of range returns without touching the fields. This includes -1 and, with no
    // Cleaner, every index.
    if (Index < 0 || Index >= groupCount()) {
        return;
    }
    // The include and exclude groups share one index. The name, colour and quick-search flag come
    // from the include group, and only the masks come from the exclude group.
    const TMaskItem* include = Cleaner->GetIncludeGroup(Index);
    Edit1->setText(include->Name);
    Edit2->setText(include->GetMasksText());
    Edit3->setText(Cleaner->GetExcludeGroup(Index)->GetMasksText());
    // The cursor is moved to the start so that a long mask list shows its first masks, not its
    // end.
    for (QLineEdit* edit : {Edit2, Edit3}) {
        edit->setCursorPosition(0);
    }
    clbBarevneRozliseni->SetSelected(include->Color);
    cbQuickSearchDefault->setChecked(include->QuickSearch);
}

void TCleanDefine::SaveGroup(int Index)
{
    if (Index < 0 || Index >= groupCount()) {
        return;
    }
    // Mirrors LoadGroup field for field. The group's Enabled flag is not written here.
    TMaskItem* include = Cleaner->GetIncludeGroup(Index);
    include->SetName(Edit1->text());
    include->SetMasksText(Edit2->text());
    Cleaner->GetExcludeGroup(Index)->SetMasksText(Edit3->text());
    include->SetColor(clbBarevneRozliseni->Selected());
    include->SetQuickSearch(cbQuickSearchDefault->isChecked());
}

void TCleanDefine::UpdateGroupControls()
{
    // With no group, the property fields and their '...' buttons are disabled. The combo box,
    // "Nová..." and "Smazat" are not in this list, so a first group can still be added.
    const bool any = groupCount() > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, BitBtn4, BitBtn5, clbBarevneRozliseni,
                                                            cbQuickSearchDefault}) {
        control->setEnabled(any);
    }
}

void TCleanDefine::Button1Click()
{
    // Accept decides whether the dialog may close. When it returns false the dialog stays open
    // with the fields as they are.
    if (groups().Accept()) {
        done(mrOk);
    }
}

void TCleanDefine::BitBtn12Click()
{
    groups().AddAsked();
}

void TCleanDefine::BitBtn13Click()
{
    // The warning icon is used for the question MaskGroupList asks before deleting.
    groups().DeleteSelected(platform::MB_ICONWARNING);
}

void TCleanDefine::Button3Click()
{
    // A null Cleaner returns before asking anything. Otherwise only the Yes answer goes on.
    if (!Cleaner || platform::messageBox(this, QStringLiteral("Opravdu chcete nastavit výchozí hodnoty?"),
                                         QStringLiteral("Potvrzení"),
                                         platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES) {
        return;
    }
    // Reset is given the step that installs the default groups. With a main window, that window
    // installs them; without one, they go straight into Cleaner.
    groups().Reset([this] {
        if (MainWindow* main = mainWindow()) {
            main->SetDefaultTrashGroups(Cleaner);
        } else {
            InstallDefaultTrashGroups(*Cleaner);
        }
    });
}

void TCleanDefine::BitBtn4Click()
{
    // Opens the mask editor on the include masks in Edit2; BitBtn5Click does the same for the
    // exclude masks in Edit3.
    EditMaskLine(this, Edit2);
}

void TCleanDefine::BitBtn5Click()
{
    EditMaskLine(this, Edit3);
}

// ---------------------------------------------------------------------------
// The folder lists

void TCleanDefine::BitBtn7Click()
{
    // An empty name means the browse dialog was cancelled.
    const QString folder = BrowseForFolder(QStringLiteral("Nalistovat adresář"), 0);
    if (!folder.isEmpty()) {
        // The trailing backslash is added so every entry ends with a separator: a chosen folder
        // "D:\Work" is listed as "D:\Work\".
        AddPathItem(ListBox1, platform::includeTrailingBackslash(folder));
    }
}

void TCleanDefine::BitBtn6Click()
{
    const QString folder = BrowseForFolder(QStringLiteral("Nalistovat adresář"), 0);
    if (!folder.isEmpty()) {
        AddPathItem(ListBox2, platform::includeTrailingBackslash(folder));
    }
}

void TCleanDefine::BitBtn8Click()
{
    deleteSelectedLine(ListBox1);
}

void TCleanDefine::BitBtn10Click()
{
    deleteSelectedLine(ListBox2);
}

void TCleanDefine::BitBtn11Click(QObject* Sender)
{
    // An absent sender, or any sender other than "BitBtn11", adds to ListBox1.
    QListWidget* list = Sender && Sender->objectName() == QLatin1String("BitBtn11") ? ListBox2 : ListBox1;
    QString path;
    // A cancelled input box adds nothing.
    if (!AskForLine(this, QStringLiteral("Zadat adresář"),
                    QStringLiteral("Zadejte plnou cestu adresáře včetně písmene jednotky:"), path)) {
        return;
    }
    // A path that does not exist may still be added, but only after Yes to the question. The
    // question is parented to InputBoxEx when that exists, so it shows over the input box.
    if (!platform::directoryExists(path) &&
        platform::messageBox(InputBoxEx ? static_cast<QWidget*>(InputBoxEx) : this,
                             QStringLiteral("Zadaná cesta \n\n") + platform::displayName(path) +
                                 QStringLiteral("\n\nnení platná (špatné zadání nebo zařízení není k dispozici).") +
                                 QStringLiteral("\n\nOpravdu přidat zadanou cestu do seznamu?"),
                             QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    // A path typed with or without a final backslash ends up in the same form as browsed folders.
    AddPathItem(list, platform::includeTrailingBackslash(path));
}

void TCleanDefine::btnShowTempDirClick()
{
    // Shows two folders: the temporary folder, and a special folder with "TEMP\" appended.
    platform::messageBox(
        this,
        QStringLiteral("Odkládací adresáře:\n\n") + platform::displayName(GetTempFolder()) + QStringLiteral("\n") +
            platform::displayName(platform::includeTrailingBackslash(GetSpecialFolder(36))) + QStringLiteral("TEMP\\"),
        QStringLiteral("Informace"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TCleanDefine::BitBtn3Click()
{
    // Shows the help topic, or a message when it cannot be shown.
    ShowHelpTopicOrSay(this, QStringLiteral("vostrel/maskdefine.htm"));
}
