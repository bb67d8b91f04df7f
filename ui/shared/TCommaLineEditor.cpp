/*
 * Edits a ";"-joined line as a list. FormShow splits CommaLine into the list items. The add and
 * edit buttons take lines through the shared InputBoxEx and refuse any line holding ";". The
 * delete button removes the selected item. OK joins the items back into CommaLine and closes with
 * mrOk. Cancel and Escape close with mrCancel and leave CommaLine as the caller set it.
 */
#include "ui/shared/TCommaLineEditor.h"

#include "core/Tools.h"
#include "platform/ui/MessageBox.h"
#include "ui/shared/DialogButtons.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TInputBoxEx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks InputBoxEx for a line; the trimmed answer, or nothing when cancelled.
bool AskLine(QWidget* owner, const QString& caption, const QString& label, QString& text)
{
    if (!InputBoxEx) {
        // Created at start-up; a caller running without it gets one of its own.
        new TInputBoxEx(owner);
    }
    // If the box was missing, its constructor has just set InputBoxEx to the new box, which has
    // owner as its parent.
    InputBoxEx->setWindowTitle(caption);
    InputBoxEx->LabeledEditLabel->setText(label);
    // text is both the proposed line and the answer: empty for a new item, and the item's text
    // when editing one.
    InputBoxEx->LabeledEdit->setText(text);
    if (InputBoxEx->exec() != mrOk) {
        return false;
    }
    // Only an OK result copies the text back; the box has already trimmed it and refused it if
    // empty.
    text = InputBoxEx->LabeledEdit->text();
    return true;
}

} // namespace

TCommaLineEditor::TCommaLineEditor(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("CommaLineEditor"));
    setWindowTitle(QStringLiteral("Editor položek oddělených středníkem"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Položky"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn3 = new QPushButton(QStringLiteral("Přidat"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("Smazat"), GroupBox1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn5 = new QPushButton(QStringLiteral("Upravit"), GroupBox1);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));

    auto* side = new QVBoxLayout;
    side->addWidget(BitBtn3);
    side->addWidget(BitBtn4);
    side->addWidget(BitBtn5);
    side->addStretch(1);
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(ListBox1, 1);
    group->addLayout(side);

    // MakeOkCancelRow also sets BitBtn1 and BitBtn2, which the connects below use.
    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
    setFixedSize(FontUnits(this).formSize(this, 356, 219));

    connect(BitBtn3, &QPushButton::clicked, this, &TCommaLineEditor::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TCommaLineEditor::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TCommaLineEditor::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TCommaLineEditor::BitBtn1Click);
    // Storno goes through reject, as Escape does, so both end with mrCancel.
    connect(BitBtn2, &QPushButton::clicked, this, &TCommaLineEditor::reject);
}

void TCommaLineEditor::FormShow()
{
    CenterOnScreen(this);
    // Clearing first keeps a second show from listing the items twice.
    ListBox1->clear();
    QStringList items;
    LineToStrings(CommaLine, items);
    ListBox1->addItems(items);
}

// An item holding ";" would come back from the line as two items: refused.
bool TCommaLineEditor::ItemAcceptable(const QString& Text)
{
    if (!Text.contains(QLatin1Char(';'))) {
        return true;
    }
    platform::messageBox(this, QStringLiteral("Položka nesmí obsahovat středník (;), který odděluje položky."),
                         QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

void TCommaLineEditor::BitBtn3Click()
{
    QString text;
    if (AskLine(this, QStringLiteral("Nová položka"), QStringLiteral("Zadejte název nové položky"), text) &&
        ItemAcceptable(text)) {
        ListBox1->addItem(text);
    }
}

void TCommaLineEditor::BitBtn4Click()
{
    const int row = ListBox1->currentRow();
    // The current row may be unselected, for instance after a Ctrl-click; only a selected item is
    // deleted.
    if (row >= 0 && ListBox1->currentItem()->isSelected()) {
        // takeItem hands the item over to the caller, so it is deleted here.
        delete ListBox1->takeItem(row);
    }
}

void TCommaLineEditor::BitBtn5Click()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return;
    }
    // The item's text prefills the box; a cancelled or refused edit leaves the item as it was.
    QString text = item->text();
    if (AskLine(this, QStringLiteral("Úprava položky"), QStringLiteral("Upravte název položky"), text) &&
        ItemAcceptable(text)) {
        item->setText(text);
    }
}

void TCommaLineEditor::BitBtn1Click()
{
    QStringList items;
    for (int i = 0; i < ListBox1->count(); ++i) {
        items.append(ListBox1->item(i)->text());
    }
    // CommaLine changes only here, on OK.
    CommaLine = StringsToLine(items);
    done(mrOk);
}

void TCommaLineEditor::reject()
{
    done(mrCancel);
}
