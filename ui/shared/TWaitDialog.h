#pragma once

// Shown without modality while the main window waits for an external disk
// check or defragmentation tool. The user picks what happens when the tool
// ends, stops waiting, ends the tool, or sends the program to the background.
// While it shows, the main window is disabled.

#include "platform/Process.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TWaitDialog : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TWaitDialog(QWidget* parent = nullptr);
    ~TWaitDialog() override;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // the action after the tool ends
    QPushButton* BitBtn1 = nullptr; // "Přerušit čekání"
    QPushButton* BitBtn2 = nullptr; // "Zavřít spuštěný nástroj a návrat"
    QPushButton* Button1 = nullptr; // "Na pozadí"

    // 0 from the moment the dialog shows; -1 once the user stopped waiting or
    // ended the tool (the action after the run is then not carried out).
    int WaitResult = 0;

    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();

public slots:
    // Closing the dialog (its close box, Escape) stops waiting like BitBtn1.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void FormShow() override;
    void FormHide() override;

private:
    void FormCreate();
};

extern QPointer<TWaitDialog> WaitDialog;

// The processes of the running disk check and defragmentation (> 0), or 0 and
// the negative outcome codes of their runs. The main window starts them; the
// wait dialog's buttons end them.
extern platform::ProcessHandle ScanProcessHandle;
extern platform::ProcessHandle DefragProcessHandle;
