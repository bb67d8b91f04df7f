#pragma once

// The notification-area icon component: one icon with its tip, balloons and
// popup menu, the shell's mouse and balloon notifications turned into events.
// The icon record is sent to the shell (platform::NotifyIconWindow) whole on
// every change; the shell's answers are not checked except by
// GetBalloonCapable().

#include "platform/ui/NotifyIcon.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

enum TBalloonIcon : int { btNone, btInformation, btWarning, btError, btSelfIcon, btQuestion };

class TmpTrayIcon : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TMouseEvent =
        std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

    // The callback message the shell sends the hidden window.
    static constexpr unsigned kCallbackMessage = 0x7658;

    explicit TmpTrayIcon(QObject* AOwner = nullptr);
    // Removes the icon from the notification area, whether or not it is active.
    ~TmpTrayIcon() override;

    const QIcon& Icon() const { return FIcon; }
    void SetIcon(const QIcon& Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    const QString& BalloonTitle() const { return FBalloonTitle; }
    void SetBalloonTitle(const QString& Value) { FBalloonTitle = Value; }
    const QString& BalloonHint() const { return FBalloonHint; }
    void SetBalloonHint(const QString& Value) { FBalloonHint = Value; }
    TBalloonIcon BalloonIcon() const { return FBalloonIcon; }
    void SetBalloonIcon(TBalloonIcon Value) { FBalloonIcon = Value; }
    bool GetBalloonCapable();
    // Not owned; cleared when the menu is destroyed.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    TMouseEvent OnClick;
    TMouseEvent OnRightClick;
    TMouseEvent OnDblClick;
    TMouseEvent OnRightDblClick;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnBalloonShow;
    TNotifyEvent OnBalloonHide;
    TNotifyEvent OnBalloonTimeout;
    TNotifyEvent OnBalloonClick;

    void ShowBalloon();

    // The shell's side of the icon (its state is observable in tests).
    platform::NotifyIconWindow& Shell() { return FWindow; }
    // The record last sent to the shell.
    const platform::NotifyIconData& IconData() const { return FIconData; }
    // The shell flag of a balloon icon kind.
    static unsigned BalloonIconFlag(TBalloonIcon Value);

protected:
    virtual void DoClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void DoDblClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

private:
    void TrayWndProc(unsigned Msg, int LParam);
    void UpdateIconData();
    void AddIcon();
    void ModifyIcon();
    void DeleteIcon();
    bool PopupAtCursor(int X, int Y);

    platform::NotifyIconWindow FWindow;
    platform::NotifyIconData FIconData;
    QIcon FIcon;
    bool FActive = false;
    QString FHint;
    bool FShowHint = false;
    QString FBalloonTitle;
    QString FBalloonHint;
    TBalloonIcon FBalloonIcon = btInformation;
    QPointer<QMenu> FPopupMenu;
};
