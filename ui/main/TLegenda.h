#pragma once

// A stay-on-top tool window "Legenda" with one scroll box. It is made at
// start-up with the other start-up windows; nothing shows or fills it.

#include <QDialog>
#include <QPointer>

class QScrollArea;

class TLegenda : public QDialog
{
    Q_OBJECT

public:
    explicit TLegenda(QWidget* parent = nullptr);
    ~TLegenda() override;

    QScrollArea* sbLegenda = nullptr;
};

extern QPointer<TLegenda> Legenda;
