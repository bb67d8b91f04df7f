#pragma once

// "Výpis systému DOS": the console window in which the output of a console
// command (TDosMemo) is shown while it arrives. Its user creates it, points
// DosMemo at the runner, enables trParseOutput and shows it; the window has no
// close box and is closed with btnClose once the user of the window enables it.

#include "core/DosMemo.h"
#include "ui/shared/FormEvents.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

class TDosBox : public TFormEvents<QDialog>
{
    Q_OBJECT

public:
    explicit TDosBox(QWidget* parent = nullptr);
    ~TDosBox() override;

    QListWidget* outputListBox = nullptr;
    QMenu* pmOutputListBox = nullptr;
    QAction* pmKopirovatDoScrhanky = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* trParseOutput = nullptr;

    // Set by "Přerušit"; cleared whenever the window is activated.
    bool Cancelled = false;
    // The runner whose output the timer collects; not owned.
    TDosMemo* DosMemo = nullptr;
    // Disabled while this window is active, enabled again when it hides.
    QPointer<QWidget> OwnerForm;

    // The output list as the runner's line sink.
    TDosMemoLines* OutputLines();
    QStringList Lines() const;

    // The first lines of the output list that fit the copy buffer, each ended
    // by CR LF and cut to 255 characters.
    static QString ClipboardText(const QStringList& lines);
    void ListBoxToClipBoard();

signals:
    // The window was hidden (closed with "Zavřít" or hidden by its user).
    void hidden();

public slots:
    void btnCancelClick();
    void btnCloseClick();
    void trParseOutputTimer();
    void pmKopirovatDoScrhankyClick();

protected:
    void FormCreate();
    void FormActivate();
    void FormHide() override;

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class ListLines;
    ListLines* m_lines = nullptr;
};
