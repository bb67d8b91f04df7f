#pragma once

// The progress box of the duplicate search's checksum stage. Made once at
// start-up and kept until exit.

#include <QDialog>
#include <QPointer>

class TInfoBox2 : public QDialog
{
    Q_OBJECT

public:
    explicit TInfoBox2(QWidget* parent = nullptr);
    ~TInfoBox2() override;

    bool Aborted = false;
};

extern QPointer<TInfoBox2> InfoBox2;
