/*
 * Builds the one-line input box: a label tied to a line edit, then OK and "Storno" in a
 * right-aligned row. The constructor registers the box as InputBoxEx, and the destructor clears
 * that pointer only while it still points at this box.
 */
#include "ui/main/TInputBoxEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A QPointer, so it becomes null if the box is destroyed.
QPointer<TInputBoxEx> InputBoxEx;

TInputBoxEx::TInputBoxEx(QWidget* parent) : QDialog(parent)
{
    InputBoxEx = this;
    setObjectName(QStringLiteral("InputBoxEx"));
    setWindowTitle(QStringLiteral("InputBoxEx"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(295, 89);

    LabeledEditLabel = new QLabel(this);
    LabeledEditLabel->setObjectName(QStringLiteral("LabeledEditLabel"));
    LabeledEdit = new QLineEdit(this);
    LabeledEdit->setObjectName(QStringLiteral("LabeledEdit"));
    // The label's mnemonic moves the focus to the edit box.
    LabeledEditLabel->setBuddy(LabeledEdit);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // exec() returns 1 for OK and 2 for "Storno". Escape and the close box go through QDialog's
    // reject(), which returns 0.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabeledEditLabel);
    layout->addWidget(LabeledEdit);
    layout->addLayout(buttons);
}

TInputBoxEx::~TInputBoxEx()
{
    // A box created later keeps the registration.
    if (InputBoxEx == this) {
        InputBoxEx = nullptr;
    }
}
