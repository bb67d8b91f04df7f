/*
 * Keeps one notification-area icon in step with its properties and turns the shell's callbacks
 * into events. Each setter that changes the icon, hint or hint visibility refills the record in
 * UpdateIconData and sends it. SetActive adds or deletes the icon only when its state changes. The
 * hidden window's callback signal reaches TrayWndProc, which dispatches mouse and balloon
 * notifications to the On... handlers. A right click with a popup menu set shows the menu instead
 * of calling OnRightClick.
 */
#include "ui/shared/TmpTrayIcon.h"

#include "platform/Events.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <exception>

using namespace platform;

TmpTrayIcon::TmpTrayIcon(QObject* AOwner) : QObject(AOwner)
{
    FIconData.size = 488;
    FIconData.id = 0;
    connect(&FWindow, &NotifyIconWindow::callback, this, &TmpTrayIcon::TrayWndProc);
}

TmpTrayIcon::~TmpTrayIcon()
{
    // No event reaches a component that is going away.
    disconnect(&FWindow, nullptr, this, nullptr);
    FWindow.notify(NIM_DELETE, FIconData);
}

unsigned TmpTrayIcon::BalloonIconFlag(TBalloonIcon Value)
{
    switch (Value) {
    case btNone:
        return 0;
    case btInformation:
        return 1;
    case btWarning:
        return 2;
    case btError:
        return 3;
    case btSelfIcon:
        return 4;
    case btQuestion:
        return 7;
    }
    return 0;
}

void TmpTrayIcon::SetIcon(const QIcon& Value)
{
    // Copies of one QIcon share a cache key, so setting the same icon again sends nothing.
    if (Value.cacheKey() == FIcon.cacheKey()) {
        return;
    }
    FIcon = Value;
    ModifyIcon();
}

void TmpTrayIcon::SetActive(bool Value)
{
    if (Value && !FActive) {
        AddIcon();
    } else if (!Value && FActive) {
        DeleteIcon();
    }
    // Only a change of state adds or deletes the icon; FActive is updated after that call.
    FActive = Value;
}

void TmpTrayIcon::SetHint(const QString& Value)
{
    if (Value == FHint) {
        return;
    }
    FHint = Value;
    ModifyIcon();
}

void TmpTrayIcon::SetShowHint(bool Value)
{
    if (Value == FShowHint) {
        return;
    }
    FShowHint = Value;
    ModifyIcon();
}

bool TmpTrayIcon::GetBalloonCapable()
{
    // The version field is set in the kept record and stays there; the result is the shell's
    // answer to the request.
    FIconData.timeoutOrVersion = 3;
    return FWindow.notify(NIM_SETVERSION, FIconData);
}

void TmpTrayIcon::UpdateIconData()
{
    FIconData.id = 0;
    FIconData.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    FIconData.callbackMessage = kCallbackMessage;
    FIconData.icon = FIcon;
    // The tip is sent only when it is shown and non-empty, cut to 127 characters, so a
    // 200-character hint sends its first 127.
    FIconData.tip = (FShowHint && !FHint.isEmpty()) ? FHint.left(127) : QString();
    FWindow.notify(NIM_MODIFY, FIconData);
}

void TmpTrayIcon::AddIcon()
{
    UpdateIconData();
    FWindow.notify(NIM_ADD, FIconData);
}

void TmpTrayIcon::ModifyIcon()
{
    UpdateIconData();
    FWindow.notify(NIM_MODIFY, FIconData);
}

void TmpTrayIcon::DeleteIcon()
{
    FWindow.notify(NIM_DELETE, FIconData);
}

void TmpTrayIcon::ShowBalloon()
{
    FIconData.size = 488;
    // Only the balloon fields are flagged; the text is cut to 255 characters and the title to 63.
    FIconData.flags = NIF_INFO;
    FIconData.info = FBalloonHint.left(255);
    FIconData.timeoutOrVersion = 50;
    FIconData.infoTitle = FBalloonTitle.left(63);
    FIconData.infoFlags = BalloonIconFlag(FBalloonIcon);
    FWindow.notify(NIM_MODIFY, FIconData);
}

void TmpTrayIcon::TrayWndProc(unsigned Msg, int LParam)
{
    if (Msg != kCallbackMessage) {
        return;
    }
    // Position and modifiers are read when the message is handled, not taken from the message.
    const QPoint pos = QCursor::pos();
    const Qt::KeyboardModifiers shift = QApplication::keyboardModifiers();
    try {
        // LParam carries the mouse message or balloon notification the shell reports for the icon.
        switch (LParam) {
        case WM_MOUSEMOVE:
            if (OnMouseMove) {
                OnMouseMove(this, shift, pos.x(), pos.y());
            }
            break;
        case WM_LBUTTONUP:
            DoClick(Qt::LeftButton, shift, pos.x(), pos.y());
            break;
        case WM_RBUTTONUP:
            DoClick(Qt::RightButton, shift, pos.x(), pos.y());
            break;
        case WM_LBUTTONDBLCLK:
            DoDblClick(Qt::LeftButton, shift, pos.x(), pos.y());
            break;
        case WM_RBUTTONDBLCLK:
            DoDblClick(Qt::RightButton, shift, pos.x(), pos.y());
            break;
        case NIN_BALLOONSHOW:
            if (OnBalloonShow) {
                OnBalloonShow(this);
            }
            break;
        case NIN_BALLOONHIDE:
            if (OnBalloonHide) {
                OnBalloonHide(this);
            }
            break;
        case NIN_BALLOONTIMEOUT:
            if (OnBalloonTimeout) {
                OnBalloonTimeout(this);
            }
            break;
        case NIN_BALLOONUSERCLICK:
            if (OnBalloonClick) {
                OnBalloonClick(this);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // A handler's failure must not leave the notification callback.
        qWarning("TmpTrayIcon: %s", error.what());
    }
}

void TmpTrayIcon::DoClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // With a popup menu set, a right click shows the menu and OnRightClick is not called.
    if (Button == Qt::RightButton && PopupAtCursor(X, Y)) {
        return;
    }
    if (Button == Qt::LeftButton) {
        if (OnClick) {
            OnClick(this, Button, Shift, X, Y);
        }
    } else if (Button == Qt::RightButton) {
        if (OnRightClick) {
            OnRightClick(this, Button, Shift, X, Y);
        }
    }
}

void TmpTrayIcon::DoDblClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Button == Qt::LeftButton) {
        if (OnDblClick) {
            OnDblClick(this, Button, Shift, X, Y);
        }
    } else if (Button == Qt::RightButton) {
        if (OnRightDblClick) {
            OnRightDblClick(this, Button, Shift, X, Y);
        }
    }
}

bool TmpTrayIcon::PopupAtCursor(int X, int Y)
{
    if (!FPopupMenu) {
        return false;
    }
    if (QWidget* window = QApplication::activeWindow()) {
        window->activateWindow();
    }
    // Pending events run before the menu shows, so the menu may be destroyed meanwhile; the
    // QPointer is therefore checked again.
    processMessages();
    if (FPopupMenu) {
        FPopupMenu->popup(QPoint(X, Y));
    }
    // True even when the menu went away, so the right click still counts as handled.
    return true;
}
