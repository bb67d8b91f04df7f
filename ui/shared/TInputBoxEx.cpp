/*
 * Builds the one-line input box and makes it InputBoxEx until it is destroyed. OK is enabled only
 * while the trimmed text is not empty, because textChanged and FormShow both run
 * LabeledEditChange. BitBtn1Click writes the trimmed text back and closes with mrOk; Storno and
 * Escape close with mrCancel.
 */
#include "ui/shared/TInputBoxEx.h"

#include "ui/shared/DialogButtons.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/ModalResult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TInputBoxEx> InputBoxEx;

TInputBoxEx::TInputBoxEx(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    InputBoxEx = this;
    setObjectName(QStringLiteral("InputBoxEx"));
    setWindowTitle(QStringLiteral("InputBoxEx"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    LabeledEditLabel = new QLabel(this);
    LabeledEditLabel->setObjectName(QStringLiteral("LabeledEditLabel"));
    LabeledEdit = new QLineEdit(this);
    LabeledEdit->setObjectName(QStringLiteral("LabeledEdit"));
    LabeledEditLabel->setBuddy(LabeledEdit);

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(3);
    layout->addWidget(LabeledEditLabel);
    layout->addWidget(LabeledEdit);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(FontUnits(this).formSize(this, 295, 89));

    connect(LabeledEdit, &QLineEdit::textChanged, this, &TInputBoxEx::LabeledEditChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TInputBoxEx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TInputBoxEx::reject);
}

TInputBoxEx::~TInputBoxEx()
{
    if (InputBoxEx == this) {
        // Only the box that InputBoxEx points at clears it.
        InputBoxEx = nullptr;
    }
}

void TInputBoxEx::FormShow()
{
    // The caller's caption and prompt fit: the box grows to them.
    setFixedSize(FontUnits(this).formSize(this, 295, 89));
    CenterOnScreen(this);
    LabeledEdit->setFocus();
    // Sets OK's state for the text the caller prefilled: an empty line starts with OK disabled.
    LabeledEditChange();
}

void TInputBoxEx::LabeledEditChange()
{
    BitBtn1->setEnabled(!LabeledEdit->text().trimmed().isEmpty());
}

void TInputBoxEx::BitBtn1Click()
{
    const QString trimmed = LabeledEdit->text().trimmed();
    if (trimmed.isEmpty()) {
        // Enter in an empty box: OK stays unavailable.
        return;
    }
    // The caller reads the trimmed text, so "  abc " becomes "abc".
    LabeledEdit->setText(trimmed);
    done(mrOk);
}

void TInputBoxEx::reject()
{
    // Reached both by Storno and by Escape.
    done(mrCancel);
}
