/*
 * Builds a reusable dialog holding two mask rules, one for folder paths and one for files. Each
 * rule is a check box above an editable combo box that keeps a history of recent masks, and the
 * dialog adds two more options. The constructor lays out the widgets and connects the check boxes
 * to handlers. It then loads both histories from the ini file and sets the initial states. A rule
 * box enables or greys its selector, and OK is enabled only while at least one rule is checked. OK
 * adds the typed masks to their histories, trims and stores both, and closes with mrOk; cancelling
 * stores nothing.
 */
#include "ui/cleaner/TExtension.h"

#include "core/IniFiles.h"
#include "core/Tools.h"
#include "ui/shared/DialogButtons.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/SaveFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Points at the living dialog: the constructor sets it, the destructor clears it only while it
// still points at that instance, and QPointer also turns null once the object is deleted.
QPointer<TExtension> Extension;

namespace {

// Upper bound TrimHistory keeps on each history; the drop-down shows one more row than this, 13
// rows.
constexpr int kHistoryLength = 12;
// Section holding both history keys, "Masks" and "PathMasks".
const QString kSection = QStringLiteral("MaskSelector");

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* MaskSelector(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // A typed mask joins the history only through OK.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(kHistoryLength + 1);
    // Completion offers an entry only for the text as typed, letter case included.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return box;
}

// Texts in index order; index 0 is the oldest entry, since TrimHistory drops from the front and
// RememberMask appends.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

// Replaces the whole history with the split line and shows its first entry; with no entries the
// edit text is cleared so no earlier mask stays on display.
void LoadHistory(QComboBox& box, const QString& line)
{
    box.clear();
    QStringList items;
    LineToStrings(line, items);
    box.addItems(items);
    if (box.count() > 0) {
        box.setCurrentIndex(0);
    } else {
        box.setEditText(QString());
    }
}

// A group of one rule box above its mask selector.
QGroupBox* MaskGroup(QWidget* parent, const char* name, const QString& caption, QCheckBox*& rule, const char* ruleName,
                     const QString& ruleCaption, QComboBox*& selector, const char* selectorName)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    rule = NamedCheckBox(group, ruleName, ruleCaption);
    selector = MaskSelector(group, selectorName);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(3);
    layout->addWidget(rule);
    layout->addWidget(selector);
    return group;
}

// The mask being typed joins a history that holds entries and lacks it.
void RememberMask(QComboBox& box)
{
    const QString text = box.currentText();
    // The comparison is case-sensitive, so "*.TXT" is kept as a separate entry beside "*.txt"; an
    // empty history never gains an entry here.
    if (box.count() > 0 && !Items(box).contains(text, Qt::CaseSensitive)) {
        box.addItem(text);
        box.setEditText(text);
    }
}

// Drops the oldest entries beyond the history's length; the text typed stays.
void TrimHistory(QComboBox& box)
{
    // The typed text is read first, because removing items can change what the edit line shows; it
    // is put back after trimming.
    const QString text = box.currentText();
    // Drops from the front: with 14 entries, items 0 and 1 go and 12 remain.
    while (box.count() > kHistoryLength) {
        box.removeItem(0);
    }
    box.setEditText(text);
}

// The selector follows its rule box: enabled on the window colour, or
// disabled on the button face.
void FollowRule(QComboBox& box, bool on)
{
    box.setEnabled(on);
    QPalette palette = box.palette();
    // Colours come from a default QPalette rather than the box's own, so repeated toggling swaps
    // between two fixed colours instead of building on the last change.
    const QColor colour = on ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button);
    // All three colour groups get the colour, so a disabled box also shows the button face and not
    // the colour of the disabled group.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
    }
    box.setPalette(palette);
}

} // namespace

TExtension::TExtension(QWidget* parent) : TFormEvents<QDialog>(parent)
{
    Extension = this;
    setObjectName(QStringLiteral("Extension"));
    setWindowTitle(QStringLiteral("Výběr podle masky"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    GroupBox1 = MaskGroup(this, "GroupBox1", QStringLiteral("Maska cesty (adresář/složka)"), cbPathRule, "cbPathRule",
                          QStringLiteral("Použít pravidlo pro masku cesty:"), cbPathMaskSelector, "cbPathMaskSelector");
    GroupBox2 =
        MaskGroup(this, "GroupBox2", QStringLiteral("Maska souboru"), cbFileRule, "cbFileRule",
                  QStringLiteral("Použít pravidlo pro masku souboru:"), cbFileMaskSelector, "cbFileMaskSelector");

    cbDeselectSelection =
        NamedCheckBox(this, "cbDeselectSelection", QStringLiteral("Před provedením zrušit aktuální označení"));
    cbExcludeMask = NamedCheckBox(this, "cbExcludeMask", QStringLiteral("Vybraná pravidla vyloučit"));

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(cbDeselectSelection);
    layout->addWidget(cbExcludeMask);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The dialog's own size; taller when the host's font needs it.
    setFixedSize(FontUnits(this).formSize(this, 304, 232));

    // The handlers are connected before the initial states below are set, so the setChecked calls
    // that change a state already reach them.
    connect(cbDeselectSelection, &QCheckBox::toggled, this, &TExtension::cbDeselectSelectionClick);
    connect(cbFileRule, &QCheckBox::toggled, this, &TExtension::cbFileRuleClick);
    connect(cbPathRule, &QCheckBox::toggled, this, &TExtension::cbPathRuleClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TExtension::BitBtn1Click);
    // Cancel goes through reject, which yields mrCancel without storing the histories.
    connect(BitBtn2, &QPushButton::clicked, this, &TExtension::reject);

    // FormCreate.
    ReadINIs();
    // Checking this box emits toggled and runs its handler, but the rule boxes keep their
    // unchecked state and emit nothing; the explicit calls below still grey the selectors and
    // disable OK.
    cbDeselectSelection->setChecked(true);
    cbExcludeMask->setChecked(false);
    cbDeselectSelectionClick();
    cbFileRuleClick();
    cbPathRuleClick();
}

TExtension::~TExtension()
{
    if (Extension == this) {
        Extension = nullptr;
    }
}

// What the file held when the histories were last read or saved.
static IniBaseline& historyBaseline()
{
    static IniBaseline baseline;
    return baseline;
}

void TExtension::ReadINIs()
{
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
    // The baseline is attached before anything is read, so it records what these reads found.
    ini->Track(historyBaseline());
    // The defaults apply only when the key is absent from the section.
    LoadHistory(*cbFileMaskSelector, ini->ReadString(kSection, QStringLiteral("Masks"), QStringLiteral("*.*")));
    LoadHistory(*cbPathMaskSelector, ini->ReadString(kSection, QStringLiteral("PathMasks"), QStringLiteral("*;C:\\*")));
}

void TExtension::WriteINIs()
{
    // Trimming comes first, so at most 12 entries per key are written.
    TrimHistory(*cbPathMaskSelector);
    TrimHistory(*cbFileMaskSelector);
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(QStringLiteral("tamberly.ini"));
    ini->Track(historyBaseline());
    ini->WriteString(kSection, QStringLiteral("Masks"), StringsToLine(Items(*cbFileMaskSelector)));
    ini->WriteString(kSection, QStringLiteral("PathMasks"), StringsToLine(Items(*cbPathMaskSelector)));
    // Losing the histories must not keep the selection from running.
    if (!ini->UpdateFile()) {
        ShowSettingsNotSaved(this, QStringLiteral("tamberly.ini"));
    }
}

void TExtension::cbDeselectSelectionClick()
{
    // The exclude option can be changed only while the current selection is not cleared first.
    cbExcludeMask->setEnabled(!cbDeselectSelection->isChecked());
}

void TExtension::cbFileRuleClick()
{
    FollowRule(*cbFileMaskSelector, cbFileRule->isChecked());
    updateOkButton();
}

void TExtension::cbPathRuleClick()
{
    FollowRule(*cbPathMaskSelector, cbPathRule->isChecked());
    updateOkButton();
}

void TExtension::updateOkButton()
{
    // With both rules unchecked there is nothing to apply, so OK stays disabled.
    BitBtn1->setEnabled(cbPathRule->isChecked() || cbFileRule->isChecked());
}

void TExtension::BitBtn1Click()
{
    // Returns without storing anything when neither rule is checked.
    if (!BitBtn1->isEnabled()) {
        return;
    }
    // The typed masks join their histories before WriteINIs trims them, so a new mask counts among
    // the newest 12.
    RememberMask(*cbFileMaskSelector);
    RememberMask(*cbPathMaskSelector);
    WriteINIs();
    done(mrOk);
}

void TExtension::reject()
{
    done(mrCancel);
}

// The dialog is reused, so each show reapplies the enabled states and selects the shown masks;
// typing then replaces a mask instead of appending to it.
void TExtension::FormShow()
{
    CenterOnScreen(this);
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
    cbPathRule->setFocus();
    cbFileMaskSelector->lineEdit()->selectAll();
    cbPathMaskSelector->lineEdit()->selectAll();
    cbDeselectSelectionClick();
    cbFileRuleClick();
    cbPathRuleClick();
}

void TExtension::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}
