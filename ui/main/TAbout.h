#pragma once

// The about box "O aplikaci...": product name and version, links to the
// maker's pages and mail box, and the version check ("Ověřit novou verzi").
// Created by the main window for one modal showing, then released.

#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>

#include <atomic>

class QFrame;
class QLabel;
class QPushButton;
class TURLLabel;

class TAbout : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TAbout(QWidget* AOwner = nullptr);

    QFrame* Panel1;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label8;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label2;
    TURLLabel* URLLabel2;
    QLabel* Label6;
    TURLLabel* URLLabel3;
    QLabel* Label7;
    TURLLabel* URLLabel4;
    TURLLabel* URLLabel1; // the licence link
    QPushButton* BitBtn1; // "Zavřít"

    void FormShow() override;
    void FormHide() override;
    void Label9Click();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // While the version check runs the box answers input; a second click on
    // the link is ignored, and closing the box ends the check unanswered.
    bool m_checking = false;
    std::atomic<bool> m_cancelCheck{false};
};

extern QPointer<TAbout> About;
