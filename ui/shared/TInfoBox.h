#pragma once

// The shared progress box of the long operations that run on the UI thread.
// While it shows, every other window of the program is disabled; its setters
// pump window messages, so the callers' loops stay responsive. It never stops
// an operation itself: its abort button, after a question, raises Aborted,
// which the callers poll. Callers hide it with hide() when they are done.
// The long loops reach it through ProgressDisplay (ProgressBox()), so that
// they run without it too.

#include "core/ProgressDisplay.h"
#include "ui/shared/FormEvents.h"
#include "ui/shared/TaskWindows.h"

#include <QDialog>
#include <QFontMetrics>
#include <QList>
#include <QPointer>

class FindFolderAnimation;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TInfoBox : public TFormEvents<QDialog>, public ProgressDisplay
{
    Q_OBJECT

public:
    explicit TInfoBox(QWidget* parent = nullptr);
    ~TInfoBox() override;

    QFrame* Bevel1 = nullptr;
    FindFolderAnimation* Animate = nullptr;
    QPushButton* Button1 = nullptr; // "Přerušit"
    QProgressBar* Progress = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    // The window the box is shown for; kept, not otherwise used.
    QPointer<QWidget> Caller;
    // False whenever the box becomes visible; True once the user confirmed
    // the abort question.
    bool Aborted = false;

    // Reserved has no effect.
    void ShowInfo(QWidget* Caller, const QString& Caption, const QString& Text1, const QString& Text2, bool Reserved,
                  int ProgressMax, bool ProgressVisible, bool AbortEnabled, bool AnimationVisible);
    // A negative Value leaves the maximum.
    void SetProgressMax(int Value) override;
    int GetProgressPosition() const;
    // A Value above the maximum leaves the position.
    void SetProgressPosition(int Value) override;
    void SetProgressVisible(bool Flag) override;
    void SetText1(const QString& Text) override;
    void SetText2(const QString& Text) override;
    void SetText2Visible(bool Flag);
    void SetAbortEnabled(bool Flag) override;
    void SetAnimationVisible(bool Flag);
    // For shortening a path to Label2's width less 2 pixels.
    QFontMetrics GetText2Canvas() const;

    // ProgressDisplay: the path shortened to Label2's width less 2 pixels;
    // Aborted; show() and raise(); hide().
    void SetText2Path(const QString& Path) override;
    bool IsAborted() const override { return Aborted; }
    void ResetAborted() override { Aborted = false; }
    void ShowProgress() override;
    void HideProgress() override { hide(); }

    void Button1Click();

public slots:
    // Neither Escape nor the system closes the box while it shows.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void FormShow() override;
    void FormHide() override;

private:
    TaskWindowList m_taskWindows;
};

extern QPointer<TInfoBox> InfoBox;

// The progress box as the long loops see it; without one (before it is made
// or after it is gone), a display that shows nothing and is never aborted.
ProgressDisplay& ProgressBox();
// Shows the progress box for Caller as ShowInfo does, and returns it as
// ProgressBox() does.
ProgressDisplay& ShowProgressBox(QWidget* Caller, const QString& Caption, const QString& Text1, const QString& Text2,
                                 int ProgressMax, bool ProgressVisible, bool AbortEnabled, bool AnimationVisible);
