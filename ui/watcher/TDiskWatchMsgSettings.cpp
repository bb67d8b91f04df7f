/*
 * Dialog for choosing the network message channel: the standard one or a custom one named in the
 * edit field. FormShow loads the choice and the name from the main window's drive list on each
 * showing. With no list it falls back to the standard channel and an empty name. OK writes both
 * back to the list and ends with mrOk, while Storno, Esc and the close button end with mrCancel
 * and write nothing. The name field is enabled only while the custom button is checked.
 */
#include "ui/watcher/TDiskWatchMsgSettings.h"

#include "core/DiskList.h"
#include "ui/shared/DialogButtons.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/TURLLabel.h"
#include "ui/shared/WholeLineText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The page about the separate messenger program that reads a custom channel.
const QString kMessengerPage = QStringLiteral("http://www.quorvelle.example/tressilonne/");

} // namespace

TDiskWatchMsgSettings::TDiskWatchMsgSettings(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("DiskWatchMsgSettings"));
    setWindowTitle(QStringLiteral("Další možnosoti odesílání zpráv"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    GroupBox1 = new QGroupBox(QStringLiteral("Zprávy odesílat pomocí"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rbStandardKanal = new QRadioButton(QStringLiteral("Standardní kanál systému Windows"), GroupBox1);
    rbStandardKanal->setObjectName(QStringLiteral("rbStandardKanal"));
    rbCustomKanal = new QRadioButton(QStringLiteral("vlastní kanál Tressilonne"), GroupBox1);
    rbCustomKanal->setObjectName(QStringLiteral("rbCustomKanal"));
    edKanalName = new QLineEdit(GroupBox1);
    edKanalName->setObjectName(QStringLiteral("edKanalName"));
    Label1 = new QLabel(QStringLiteral("(Windows net send / Windows Popup / standardní kanál Tressilonne)"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    URLLabel2 = new TURLLabel(this);
    URLLabel2->setObjectName(QStringLiteral("URLLabel2"));
    URLLabel2->setText(QStringLiteral("Co je Tressilonne?"));
    URLLabel2->RunCommand = kMessengerPage;
    URLLabel2->SetFontColor(ColorFromTColor(0xFF0000)); // blue
    URLLabel2->SetFontStyle(TURLLabel::fsUnderline);
    URLLabel2->MouseMoveColor = 0x0000FF; // red
    URLLabel2->MouseMoveStyle = TURLLabel::fsUnderline;

    auto* custom = new QHBoxLayout;
    custom->addWidget(rbCustomKanal);
    custom->addWidget(edKanalName, 1);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(rbStandardKanal);
    group->addWidget(Label1);
    group->addLayout(custom);

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    // Index 0 puts the link label first in the row that MakeOkCancelRow built, ahead of its
    // buttons.
    buttons->insertWidget(0, URLLabel2);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // One handler for the pair: the custom button's toggle comes with every change.
    connect(rbCustomKanal, &QRadioButton::toggled, this, &TDiskWatchMsgSettings::rbStandardKanalClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TDiskWatchMsgSettings::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TDiskWatchMsgSettings::reject);
}

void TDiskWatchMsgSettings::FormShow()
{
    const TDiskList* list = mainDiskList();
    const bool standard = !list || list->UseStandardChannel();
    rbStandardKanal->setChecked(standard);
    rbCustomKanal->setChecked(!standard);
    // The stored name is loaded even when the standard channel is chosen, so switching to custom
    // shows it at once.
    SetWholeText(edKanalName, list ? list->Channel() : QString());
    // Called directly because setChecked emits toggled only on a change. When the buttons already
    // held the loaded state, the field's enabled state would otherwise stay as it was.
    rbStandardKanalClick();
}

void TDiskWatchMsgSettings::rbStandardKanalClick()
{
    edKanalName->setEnabled(rbCustomKanal->isChecked());
}

void TDiskWatchMsgSettings::BitBtn1Click()
{
    if (mainDiskList()) {
        mainDiskList()->SetUseStandardChannel(rbStandardKanal->isChecked());
        // The name is written whatever the choice, so a custom name survives a switch to the
        // standard channel and back.
        mainDiskList()->SetChannel(edKanalName->text());
    }
    done(mrOk);
}

// Esc and the title bar's close button both reach reject, and here they give mrCancel, the value
// callers compare with, rather than QDialog's own Rejected.
void TDiskWatchMsgSettings::reject()
{
    done(mrCancel);
}
