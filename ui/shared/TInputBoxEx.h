#pragma once

// A modal box that asks for one line of text. Callers set the window
// caption, LabeledEditLabel's text and LabeledEdit's text, show it modally,
// and on mrOk read LabeledEdit's text: trimmed and never empty.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputBoxEx : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    // Becomes InputBoxEx, until destroyed.
    explicit TInputBoxEx(QWidget* AOwner = nullptr);
    ~TInputBoxEx() override;

    // The edit box and the label above it (the class library's labeled edit).
    QLineEdit* LabeledEdit;
    QLabel* LabeledEditLabel;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // "Storno"

    void FormShow() override;
    void LabeledEditChange();
    void BitBtn1Click();

    void reject() override;

protected:
};

// Created at start-up and kept until exit.
extern QPointer<TInputBoxEx> InputBoxEx;
