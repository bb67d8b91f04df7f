/*
 * Builds the wait dialog and ties it to the main window and the tool processes. The constructor
 * registers the instance in WaitDialog and lays out the action choice and three buttons. FormShow
 * disables the main window's central widget, clears WaitResult and selects the saved default
 * action; FormHide enables the widget again. Both stop buttons set WaitResult to -1, tell the main
 * window to stop waiting and hide the dialog, and the second first ends any scan or
 * defragmentation process still running.
 */
#include "ui/shared/TWaitDialog.h"

#include "core/Settings.h"
#include "platform/Process.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The one live dialog; the QPointer turns null when that dialog is destroyed.
QPointer<TWaitDialog> WaitDialog;
platform::ProcessHandle ScanProcessHandle = 0;
platform::ProcessHandle DefragProcessHandle = 0;

namespace {

// Ends the tool's process when it still runs. A handle names one process for
// good, so a handle of a run that has ended can never reach another program.
void terminateTool(platform::ProcessHandle handle)
{
    // Handles of 0 and the negative outcome codes are passed over; only a positive handle whose
    // process still runs is ended.
    if (handle > 0 && platform::isProcessRunning(handle)) {
        platform::terminateProcess(handle, 0);
    }
}

} // namespace

TWaitDialog::TWaitDialog(QWidget* parent) : TFormEvents<QDialog>(parent, Qt::Tool)
{
    WaitDialog = this;
    setObjectName(QStringLiteral("WaitDialog"));
    setWindowTitle(QStringLiteral("Quorvelle - čeká se na konec"));
    // The title needs room beside the frame's buttons.
    const FontUnits u(this);
    QFont titleFont = font();
    titleFont.setBold(true);
    // The width is the larger of the form width and the bold title plus four line heights and 24
    // pixels: a 300-pixel title with 16-pixel lines asks for 300 + 64 + 24 = 388.
    resize(std::max(u.x(311), QFontMetrics(titleFont).horizontalAdvance(windowTitle()) +
                                  4 * QFontMetrics(titleFont).height() + 24),
           u.y(170));

    GroupBox1 = new QGroupBox(QStringLiteral("Nastavení čekání"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2 = new QLabel(QStringLiteral("Quorvelle nyní čeká na dokončení prováděné operace. Můžete si vybrat, co bude "
                                       "následovat automaticky po dokončení operace:"),
                        GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    // A wrapped label does not ask its dialog for the height it needs.
    Label2->setMinimumHeight(
        Label2->fontMetrics().boundingRect(QRect(0, 0, 250, 1000), Qt::TextWordWrap, Label2->text()).height());
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Label2);
    group->addWidget(ComboBox1);

    BitBtn1 = new QPushButton(QStringLiteral("Přerušit čekání"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Zavřít spuštěný nástroj a návrat"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Button1 = new QPushButton(QStringLiteral("Na pozadí"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton* button : {BitBtn1, BitBtn2, Button1}) {
        // Without this, Enter in the combo box could press an auto-default button and stop the
        // wait or end the tool by accident.
        button->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, &TWaitDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TWaitDialog::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TWaitDialog::Button1Click);

    auto* row = new QHBoxLayout;
    row->addWidget(BitBtn1);
    row->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(row);
    layout->addWidget(BitBtn2);
    // The dialog cannot be shrunk below what the wrapped label and the buttons need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    FormCreate();
}

TWaitDialog::~TWaitDialog()
{
    // Cleared only when it still names this dialog, so a newer dialog stays registered.
    if (WaitDialog == this) {
        WaitDialog = nullptr;
    }
}

void TWaitDialog::FormCreate()
{
    ComboBox1->addItems(DefaultWaitActionNames());
}

void TWaitDialog::FormShow()
{
    if (MainWindow* main = mainWindow()) {
        main->mainWidget()->setEnabled(false);
    }
    // Reset on each show, so a -1 from an earlier stop does not carry over.
    WaitResult = 0;
    ComboBox1->setCurrentIndex(settings().number(Setting::DefaultWaitAction));
}

void TWaitDialog::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->mainWidget()->setEnabled(true);
    }
}

void TWaitDialog::BitBtn1Click()
{
    WaitResult = -1;
    if (MainWindow* main = mainWindow()) {
        main->stopWaiting();
    }
    hide();
}

void TWaitDialog::BitBtn2Click()
{
    WaitResult = -1;
    // Both handles are tried; one that is 0, negative or already ended is passed over.
    terminateTool(ScanProcessHandle);
    terminateTool(DefragProcessHandle);
    if (MainWindow* main = mainWindow()) {
        main->stopWaiting();
    }
    hide();
}

void TWaitDialog::Button1Click()
{
    if (MainWindow* main = mainWindow()) {
        main->ApplicationMinimize();
    }
}

void TWaitDialog::reject()
{
    // Only a shown dialog stops the wait. QDialog::reject is not called, so the hide comes from
    // BitBtn1Click.
    if (isVisible()) {
        BitBtn1Click();
    }
}

void TWaitDialog::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        BitBtn1Click();
    }
    // The close is always accepted; a visible dialog first stops waiting as BitBtn1 does.
    event->accept();
}
