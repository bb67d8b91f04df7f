/*
 * Builds the small fixed-size dialog that asks for a drive's new volume label: a captioned line
 * edit above an OK and "Storno" row. OK ends the dialog with mrOk, and every other way out goes
 * through reject, which ends it with mrCancel. A caller therefore only compares exec's result with
 * mrOk and then reads leJmenovka.
 */
#include "ui/info/TChangeLabelName.h"

#include "ui/shared/DialogButtons.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/ModalResult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangeLabelName::TChangeLabelName(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    setObjectName(QStringLiteral("ChangeLabelName"));
    setWindowTitle(QStringLiteral("Změnit jmenovku disku"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    leJmenovkaLabel = new QLabel(QStringLiteral("Zadejte jmenovku disku:"), this);
    leJmenovkaLabel->setObjectName(QStringLiteral("leJmenovkaLabel"));
    leJmenovka = new QLineEdit(this);
    leJmenovka->setObjectName(QStringLiteral("leJmenovka"));
    leJmenovkaLabel->setBuddy(leJmenovka);

    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(3);
    layout->addWidget(leJmenovkaLabel);
    layout->addWidget(leJmenovka);
    // The stretch takes whatever height the fixed size leaves over, so the button row stays at the
    // bottom of the dialog.
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(FontUnits(this).formSize(this, 295, 89));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, &TChangeLabelName::reject);
}

// QDialog sends both the Escape key and the close box to reject, so overriding it gives mrCancel
// on those paths instead of QDialog's own Rejected code.
void TChangeLabelName::reject()
{
    done(mrCancel);
}
