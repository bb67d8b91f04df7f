/*
 * Asks for a line of text through the program's input box, edits a mask line through the
 * comma-line editor, and keeps a drop-down of the searcher's group names in step with an editor's
 * fields. MaskGroupList sends every selection through Change: the fields are stored into Current
 * before the newly selected group is loaded, and Current then follows the selection. Adding,
 * deleting and resetting rebuild the names with Fill, which selects the first group. Deletion and
 * reset first set Current to -1, so fields left over from a removed group are never stored into
 * another group.
 */
#include "ui/cleaner/GroupEditing.h"

#include "engine/TFileSearcher.h"
#include "platform/ui/MessageBox.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TCommaLineEditor.h"
#include "ui/shared/TInputBoxEx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

bool AskForLine(QWidget* owner, const QString& caption, const QString& prompt, QString& text)
{
    // local owns a box only while the shared InputBoxEx is null; that box is destroyed on return,
    // and the shared one is left alive.
    std::unique_ptr<TInputBoxEx> local;
    TInputBoxEx* box = InputBoxEx;
    if (!box) {
        local = std::make_unique<TInputBoxEx>(owner);
        box = local.get();
    }
    box->setWindowTitle(caption);
    box->LabeledEditLabel->setText(prompt);
    box->LabeledEdit->setText(text);
    // Any result but mrOk leaves text as it was.
    if (box->exec() != mrOk) {
        return false;
    }
    text = box->LabeledEdit->text();
    return true;
}

void EditMaskLine(QWidget* owner, QLineEdit* edit)
{
    TCommaLineEditor editor(owner);
    editor.CommaLine = edit->text();
    if (editor.exec() == mrOk) {
        edit->setText(editor.CommaLine);
    }
}

int IndexAfterRemoval(int index, int countAfter)
{
    if (countAfter <= 0) {
        return -1;
    }
    // Example: removing index 4 from five entries leaves 4; 4 is not below 4, so 3, the new last
    // one, is chosen. Removing index 1 keeps 1, the entry that moved up.
    return index < countAfter ? index : countAfter - 1;
}

int MaskGroupList::Count() const
{
    return Searcher ? Searcher->GetGroupCount() : 0;
}

void MaskGroupList::Fill()
{
    Names->clear();
    for (int i = 0; i < Count(); ++i) {
        Names->addItem(Searcher->GetIncludeGroup(i)->Name);
    }
    if (Count() > 0) {
        Select(0);
    }
}

void MaskGroupList::Change()
{
    // Current is stored only while it names an existing group; after a deletion or reset it is -1
    // and nothing is stored.
    if (Current >= 0 && Current < Count()) {
        Store(Current);
    }
    const int selected = Names->currentIndex();
    if (selected >= 0 && selected < Count()) {
        Load(selected);
    }
    // Current takes the selection even when it is -1 (an empty list), so the next Change stores
    // nothing.
    Current = selected;
}

void MaskGroupList::Select(int index)
{
    Names->setCurrentIndex(index);
    Change();
}

void MaskGroupList::AddAsked()
{
    QString name;
    if (!Searcher || !AskForLine(Owner, QStringLiteral("Nová skupina"), QStringLiteral("Název nové skupiny"), name)) {
        return;
    }
    Searcher->AddGroup();
    // AddGroup appends, so the new group is the last one, at Count() - 1.
    const int added = Count() - 1;
    Searcher->GetIncludeGroup(added)->SetName(name);
    // Fill passes through group 0 on the way; its just-loaded fields are stored back unchanged
    // when Select moves on.
    Fill();
    Select(added);
    UpdateEnabled();
}

void MaskGroupList::DeleteSelected(unsigned icon)
{
    // With no group there is nothing to delete.
    const int k = Names->currentIndex();
    if (k < 0 || k >= Count()) {
        return;
    }
    if (platform::messageBox(Owner, QStringLiteral("Opravdu smazat vybranou skupinu?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | icon) == platform::IDNO) {
        return;
    }
    // Without this, Fill's Change would store the deleted group's fields into whichever group now
    // holds index k.
    Current = -1;
    Searcher->DeleteGroup(k);
    Fill();
    const int next = IndexAfterRemoval(k, Count());
    if (next < 0) {
        // Fill selected nothing, so the deleted group's values would otherwise stay in the fields.
        ClearFields();
        UpdateEnabled();
        return;
    }
    Select(next);
}

void MaskGroupList::Reset(const std::function<void()>& install)
{
    Current = -1;
    install();
    Fill();
    UpdateEnabled();
}

bool MaskGroupList::Accept()
{
    if (Count() == 0) {
        platform::messageBox(Owner, QStringLiteral("Musí být definována alespoň jedna skupina."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    Store(Names->currentIndex());
    return true;
}
