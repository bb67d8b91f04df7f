#pragma once

// "Změnit jmenovku disku": asks for a drive's new volume label. Modal; OK
// gives mrOk, "Storno", Escape and the close box mrCancel.

#include "ui/shared/FormEvents.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TChangeLabelName : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TChangeLabelName(QWidget* AOwner = nullptr);

    QLabel* leJmenovkaLabel = nullptr;
    QLineEdit* leJmenovka = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // "Storno"

public slots:
    void reject() override;
};
