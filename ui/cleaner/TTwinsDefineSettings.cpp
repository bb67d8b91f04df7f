/*
 * Builds and runs the modal editor of the searcher's mask groups. The constructor lays out the
 * widgets and connects them. FormShow fills the combo box and selects StartGroup. Adding,
 * deleting, switching, resetting and accepting go through a MaskGroupList from groups(), bound to
 * the combo box, CurrentGroup, Searcher and this dialog's show, store, clear and enable callbacks.
 * Searcher must be set before the dialog is shown; while it is null the dialog sees zero groups
 * and the edits stay disabled.
 */
#include "ui/cleaner/TTwinsDefineSettings.h"

#include "engine/TFileSearcher.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanerWidgets.h"
#include "ui/cleaner/DiskCleanerIni.h"
#include "ui/cleaner/GroupEditing.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/ModalResult.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace cleanerwidgets;

// Searcher stays null here; the caller assigns it, and optionally a start group, before showing
// the dialog.
TTwinsDefineSettings::TTwinsDefineSettings(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("TwinsDefineSettings"));
    setWindowTitle(QStringLiteral("Správa skupin dvojníků"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Skupiny a jejich vlastnosti"), this), "GroupBox3");
    Label3 = named(new QLabel(QStringLiteral("Vyberte skupinu:"), GroupBox3), "Label3");
    cbMaskGroups = named(new QComboBox(GroupBox3), "cbMaskGroups");
    cbMaskGroups->setEditable(false);
    cbMaskGroups->setMinimumWidth(FontUnits(this).x(200));
    Label3->setBuddy(cbMaskGroups);
    BitBtn4 = named(new QPushButton(QStringLiteral("Přidat..."), GroupBox3), "BitBtn4");
    BitBtn5 = named(new QPushButton(QStringLiteral("Smazat"), GroupBox3), "BitBtn5");
    // Without auto-default these buttons would take Enter when focused; Enter stays with OK, the
    // only default button.
    for (QPushButton* button : {BitBtn4, BitBtn5}) {
        button->setAutoDefault(false);
    }

    GroupBox4 = named(new QGroupBox(QStringLiteral("Vlastnosti vybrané skupiny"), GroupBox3), "GroupBox4");
    leNazevLabel = named(new QLabel(QStringLiteral("Název skupiny"), GroupBox4), "leNazevLabel");
    leNazev = named(new QLineEdit(GroupBox4), "leNazev");
    leIncludeMaskLabel = named(new QLabel(QStringLiteral("Maska souborů"), GroupBox4), "leIncludeMaskLabel");
    leIncludeMask = named(new QLineEdit(GroupBox4), "leIncludeMask");
    btnCommaEditInclude = named(new QPushButton(QStringLiteral("..."), GroupBox4), "btnCommaEditInclude");
    leExcludeMaskLabel = named(new QLabel(QStringLiteral("Vyloučit"), GroupBox4), "leExcludeMaskLabel");
    leExcludeMask = named(new QLineEdit(GroupBox4), "leExcludeMask");
    btnCommaEditExclude = named(new QPushButton(QStringLiteral("..."), GroupBox4), "btnCommaEditExclude");
    leNazevLabel->setBuddy(leNazev);
    leIncludeMaskLabel->setBuddy(leIncludeMask);
    leExcludeMaskLabel->setBuddy(leExcludeMask);
    // The width is in font units, so the "..." buttons stay narrow but readable at any font size.
    for (QPushButton* button : {btnCommaEditInclude, btnCommaEditExclude}) {
        button->setAutoDefault(false);
        button->setFixedWidth(FontUnits(button).x(28));
    }

    // Labels span both columns; each mask edit sits in column 0 with its "..." button in column 1.
    auto* properties = new QGridLayout(GroupBox4);
    properties->addWidget(leNazevLabel, 0, 0, 1, 2);
    properties->addWidget(leNazev, 1, 0, 1, 2);
    properties->addWidget(leIncludeMaskLabel, 2, 0, 1, 2);
    properties->addWidget(leIncludeMask, 3, 0);
    properties->addWidget(btnCommaEditInclude, 3, 1);
    properties->addWidget(leExcludeMaskLabel, 4, 0, 1, 2);
    properties->addWidget(leExcludeMask, 5, 0);
    properties->addWidget(btnCommaEditExclude, 5, 1);

    auto* chooser = new QHBoxLayout;
    // Stretch factor 1 gives the combo box all spare width beside the two buttons.
    chooser->addWidget(cbMaskGroups, 1);
    chooser->addWidget(BitBtn4);
    chooser->addWidget(BitBtn5);
    auto* groups = new QVBoxLayout(GroupBox3);
    groups->addWidget(Label3);
    groups->addLayout(chooser);
    groups->addWidget(GroupBox4);

    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Storno"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("Obnovit výchozí"), this), "BitBtn3");
    BitBtn2->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox3);
    layout->addLayout(buttons);
    // The width comes from 420 font units, so it scales with the font.
    setFixedSize(FontUnits(this).formSize(this, 420, 0));

    // activated fires only on a user's choice, not on setCurrentIndex, so FormShow calls
    // cbMaskGroupsChange itself after selecting StartGroup.
    connect(cbMaskGroups, &QComboBox::activated, this, &TTwinsDefineSettings::cbMaskGroupsChange);
    // Tag 0 picks the include edit and tag 1 the exclude edit, as btnCommaEditIncludeClick
    // decides.
    connect(btnCommaEditInclude, &QPushButton::clicked, this, [this] { btnCommaEditIncludeClick(0); });
    connect(btnCommaEditExclude, &QPushButton::clicked, this, [this] { btnCommaEditIncludeClick(1); });
    connect(BitBtn4, &QPushButton::clicked, this, &TTwinsDefineSettings::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TTwinsDefineSettings::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TTwinsDefineSettings::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TTwinsDefineSettings::BitBtn1Click);
    // Storno closes with mrCancel.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // FormCreate.
    CurrentGroup = -1;
    StartGroup = -1;
}

int TTwinsDefineSettings::groupCount() const
{
    // A null Searcher counts as zero groups, which makes showGroup and StoreGroup return early and
    // UpdateEnabled disable the edits.
    return Searcher ? Searcher->GetGroupCount() : 0;
}

void TTwinsDefineSettings::FormShow()
{
    FillMaskGroups();
    // StartGroup -1 (the default) or one past the end, e.g. 5 with 3 groups, leaves the selection
    // where FillMaskGroups put it.
    if (StartGroup >= 0 && StartGroup < groupCount()) {
        cbMaskGroups->setCurrentIndex(StartGroup);
        cbMaskGroupsChange();
    }
    // Runs last, so the enabled state matches the group count just filled.
    UpdateEnabled();
}

MaskGroupList TTwinsDefineSettings::groups()
{
    // A new MaskGroupList is built on every call, carrying the callbacks for showing a group,
    // storing one, clearing the edits and updating the enabled state.
    return {this,
            cbMaskGroups,
            CurrentGroup,
            Searcher,
            [this](int index) { showGroup(index); },
            [this](int index) { StoreGroup(index); },
            [this] {
                leNazev->clear();
                leIncludeMask->clear();
                leExcludeMask->clear();
            },
            [this] { UpdateEnabled(); }};
}

void TTwinsDefineSettings::FillMaskGroups()
{
    groups().Fill();
}

void TTwinsDefineSettings::cbMaskGroupsChange()
{
    groups().Change();
}

void TTwinsDefineSettings::showGroup(int index)
{
    // Indexes outside the searcher's groups, including -1 for no selection, leave the edits as
    // they are.
    if (index < 0 || index >= groupCount()) {
        return;
    }
    leNazev->setText(Searcher->GetIncludeGroup(index)->Name);
    leIncludeMask->setText(Searcher->GetIncludeGroup(index)->GetMasksText());
    leExcludeMask->setText(Searcher->GetExcludeGroup(index)->GetMasksText());
    // Puts the cursor at the start so a long mask list shows its beginning rather than its end.
    for (QLineEdit* edit : {leIncludeMask, leExcludeMask}) {
        edit->setCursorPosition(0);
    }
}

void TTwinsDefineSettings::StoreGroup(int Index)
{
    if (Index < 0 || Index >= groupCount()) {
        return;
    }
    // The title is kept on the include group only; the exclude group at the same index gets just
    // its masks.
    Searcher->GetIncludeGroup(Index)->SetName(leNazev->text());
    Searcher->GetIncludeGroup(Index)->SetMasksText(leIncludeMask->text());
    Searcher->GetExcludeGroup(Index)->SetMasksText(leExcludeMask->text());
}

void TTwinsDefineSettings::UpdateEnabled()
{
    const bool any = groupCount() > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{leNazev, leIncludeMask, btnCommaEditInclude, leExcludeMask,
                                                            btnCommaEditExclude}) {
        control->setEnabled(any);
    }
}

void TTwinsDefineSettings::btnCommaEditIncludeClick(int Tag)
{
    // Any tag other than 0 edits the exclude masks.
    EditMaskLine(this, Tag == 0 ? leIncludeMask : leExcludeMask);
}

void TTwinsDefineSettings::BitBtn4Click()
{
    groups().AddAsked();
}

void TTwinsDefineSettings::BitBtn5Click()
{
    // The delete goes through the list helper, with a warning icon for its message.
    groups().DeleteSelected(platform::MB_ICONWARNING);
}

void TTwinsDefineSettings::BitBtn3Click()
{
    // Without a Searcher the reset returns before asking; otherwise anything but Yes cancels it.
    if (!Searcher || platform::messageBox(this, QStringLiteral("Opravdu chcete nastavit výchozí hodnoty?"),
                                          QStringLiteral("Potvrzení"),
                                          platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    // The defaults are installed into the searcher's groups through the callback, run by the list
    // helper's Reset.
    groups().Reset([this] { InstallDefaultTwinsGroups(*Searcher); });
}

void TTwinsDefineSettings::BitBtn1Click()
{
    // The dialog closes with mrOk only when Accept returns true; otherwise it stays open for
    // corrections.
    if (groups().Accept()) {
        done(mrOk);
    }
}
