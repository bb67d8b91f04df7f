#pragma once

// A modal editor of a ";"-separated list: set CommaLine, show it modally, and
// on mrOk take CommaLine back. Created by each caller for one edit.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QListWidget;
class QPushButton;

class TCommaLineEditor : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TCommaLineEditor(QWidget* AOwner = nullptr);

    QString CommaLine;

    QGroupBox* GroupBox1;
    QListWidget* ListBox1;
    QPushButton* BitBtn3; // "Přidat"
    QPushButton* BitBtn4; // "Smazat"
    QPushButton* BitBtn5; // "Upravit"
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // "Storno"

    void FormShow() override;
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // False, after an error box, for an item that holds the separator ";".
    bool ItemAcceptable(const QString& Text);
    void BitBtn1Click();

    void reject() override;

protected:
};
