#pragma once

// The dialog "Blokování mazání souborů": the user chooses whether the result
// window may delete files from disk (rbOmezeniVypnuto) or only show and
// remove rows (rbOmezeniZapnuto). The result window sets it up and reads it.

#include "ui/shared/FormEvents.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TLockSelector : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TLockSelector(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr; // "Vyberte stupeň omezení"
    QRadioButton* rbOmezeniZapnuto = nullptr;
    QRadioButton* rbOmezeniVypnuto = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr; // "Poznámka:"
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"

public slots:
    // Escape and the close box give mrCancel.
    void reject() override;

protected:
    // In the middle of the screen.
    void FormShow() override;
};
