#include "ui/main/TLegenda.h"

#include <QScrollArea>
#include <QVBoxLayout>

QPointer<TLegenda> Legenda;

TLegenda::TLegenda(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    Legenda = this;
    setObjectName(QStringLiteral("Legenda"));
    setWindowTitle(QStringLiteral("Legenda"));
    resize(163, 171);
    sbLegenda = new QScrollArea(this);
    sbLegenda->setObjectName(QStringLiteral("sbLegenda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sbLegenda);
}

TLegenda::~TLegenda()
{
    if (Legenda == this) {
        Legenda = nullptr;
    }
}
