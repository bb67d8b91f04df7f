/*
 * Builds the stay-on-top tool window "Legenda": a scroll area fills the whole window, which is
 * sized from 163 × 171 form units of its font.
 */
#include "ui/main/TLegenda.h"

#include "ui/shared/FontUnits.h"

#include <QScrollArea>
#include <QVBoxLayout>

QPointer<TLegenda> Legenda;

TLegenda::TLegenda(QWidget* AOwner) : TFormEvents<QDialog>(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    Legenda = this;
    setObjectName(QStringLiteral("Legenda"));
    setWindowTitle(QStringLiteral("Legenda"));
    sbLegenda = new QScrollArea(this);
    sbLegenda->setObjectName(QStringLiteral("sbLegenda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sbLegenda);
    resize(FontUnits(this).formSize(this, 163, 171));
}

TLegenda::~TLegenda()
{
    // A newer window keeps the registration.
    if (Legenda == this) {
        Legenda = nullptr;
    }
}
