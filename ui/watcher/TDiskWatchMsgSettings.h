#pragma once

// The channel of the watcher's network message: the Messenger service's
// standard channel or a custom one named here. A modal dialog made for one
// showing; its OK writes into the main window's drive list, its Storno
// changes nothing.

#include "ui/shared/FormEvents.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TURLLabel;

class TDiskWatchMsgSettings : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDiskWatchMsgSettings(QWidget* AOwner = nullptr);

    QGroupBox* GroupBox1 = nullptr; // "Zprávy odesílat pomocí"
    QRadioButton* rbStandardKanal = nullptr;
    QRadioButton* rbCustomKanal = nullptr;
    QLineEdit* edKanalName = nullptr;
    QLabel* Label1 = nullptr;
    TURLLabel* URLLabel2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"

    void FormShow() override;
    void rbStandardKanalClick();
    void BitBtn1Click();

    void reject() override;

protected:
};
