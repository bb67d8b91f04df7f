#pragma once

// The stay-on-top tool window "Legenda" with its scroll box. Created at
// start-up with the other start-up windows; nothing shows or fills it.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

class QScrollArea;

class TLegenda : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    // Becomes Legenda, until destroyed.
    explicit TLegenda(QWidget* AOwner = nullptr);
    ~TLegenda() override;

    QScrollArea* sbLegenda;
};

extern QPointer<TLegenda> Legenda;
