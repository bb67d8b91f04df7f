#pragma once

// The summary "Výsledek hledání" after a junk search: what each group found,
// the total that can be freed, and the user's decision as the modal result:
// 1 clean everything ("Vyčistit!" after a confirmation), 6 open the result
// window ("Podrobnosti..."), 2 cancel. The caller fills it and acts on the
// result; the window itself changes nothing.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TDiskCleanResults : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDiskCleanResults(QWidget* parent = nullptr);
    ~TDiskCleanResults() override;

    QLabel* Label1 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label2 = nullptr;      // "Celkem můžete uvolnit až:"
    QLabel* lbTotalSize = nullptr; // set by the caller
    QTreeWidget* lvResults = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Storno"
    QPushButton* BitBtn2 = nullptr; // "Vyčistit!"
    QPushButton* BitBtn3 = nullptr; // "Podrobnosti..."

    // Appends a row of the three column texts.
    QTreeWidgetItem* AddRow(const QString& Caption, const QString& Size, const QString& Count);
    // Every new row is marked as checked; the marks are not shown.
    void lvResultsInsert(QTreeWidgetItem* Item);
    void fitSize();
    void BitBtn2Click();

public slots:
    void reject() override;

protected:
    void FormShow() override;
};

extern QPointer<TDiskCleanResults> DiskCleanResults;
