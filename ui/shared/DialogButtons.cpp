/*
 * Creates both buttons as children of the dialog, returns them through the reference parameters,
 * and returns an unparented row for the caller's layout.
 */
#include "ui/shared/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* MakeOkCancelRow(QWidget* dialog, QPushButton*& BitBtn1, QPushButton*& BitBtn2)
{
    BitBtn1 = new QPushButton(QStringLiteral("OK"), dialog);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Storno"), dialog);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    // The leading stretch pushes both buttons right.
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    return row;
}
