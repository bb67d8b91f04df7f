#pragma once

// The select-by-mask dialog "Výběr podle masky" of the result window. Made
// once at start-up and reused, so its rules and options keep their states
// while the program runs.

#include <QDialog>
#include <QPointer>

class TExtension : public QDialog
{
    Q_OBJECT

public:
    explicit TExtension(QWidget* parent = nullptr);
    ~TExtension() override;
};

extern QPointer<TExtension> Extension;
