#pragma once

// A modal box that asks for one line of text. Created once at start-up and
// reused by its callers, who set the caption, the label and the text first.

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputBoxEx : public QDialog
{
    Q_OBJECT

public:
    explicit TInputBoxEx(QWidget* parent = nullptr);
    ~TInputBoxEx() override;

    QLabel* LabeledEditLabel = nullptr; // the edit box's own label
    QLineEdit* LabeledEdit = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"
};

extern QPointer<TInputBoxEx> InputBoxEx;
