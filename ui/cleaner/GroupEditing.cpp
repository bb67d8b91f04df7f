#include "ui/cleaner/GroupEditing.h"

#include "ui/main/ModalResult.h"
#include "ui/main/TCommaLineEditor.h"
#include "ui/main/TInputBoxEx.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

bool AskForLine(QWidget* owner, const QString& caption, const QString& prompt, QString& text)
{
    std::unique_ptr<TInputBoxEx> local;
    TInputBoxEx* box = InputBoxEx;
    if (!box) {
        local = std::make_unique<TInputBoxEx>(owner);
        box = local.get();
    }
    box->setWindowTitle(caption);
    box->LabeledEditLabel->setText(prompt);
    box->LabeledEdit->setText(text);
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
    return index < countAfter ? index : countAfter - 1;
}
