#pragma once

// Icons in the notification area (Shell_NotifyIcon), on QSystemTrayIcon.
//
// A NotifyIconWindow stands for the hidden window that owns one icon and
// receives the shell's notifications: notify() takes the shell's messages
// with an icon record, callback() delivers the mouse and balloon
// notifications as the event codes the shell puts into lParam.
//
// Where the desktop has no notification area the icon's state is kept all the
// same, and where it has no balloons (or no area at all) a balloon still ends
// with NIN_BALLOONTIMEOUT after its time-out, so handlers waiting for it run.
// The time-out is kept between host.ini [Host] BalloonTimeoutMin (default
// 10000 ms, the shell's minimum) and 30000 ms.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSystemTrayIcon;

namespace platform {

enum NotifyIconMessage : unsigned {
    NIM_ADD = 0,
    NIM_MODIFY = 1,
    NIM_DELETE = 2,
    NIM_SETVERSION = 4,
};

enum NotifyIconFlags : unsigned {
    NIF_MESSAGE = 0x01,
    NIF_ICON = 0x02,
    NIF_TIP = 0x04,
    NIF_INFO = 0x10,
};

// Balloon icon kinds.
enum NotifyIconInfoFlags : unsigned {
    NIIF_NONE = 0,
    NIIF_INFO = 1,
    NIIF_WARNING = 2,
    NIIF_ERROR = 3,
    NIIF_USER = 4,
};

// What the shell reports in lParam of the callback message.
enum NotifyIconEvent : int {
    WM_MOUSEMOVE = 0x200,
    WM_LBUTTONUP = 0x202,
    WM_LBUTTONDBLCLK = 0x203,
    WM_RBUTTONUP = 0x205,
    WM_RBUTTONDBLCLK = 0x206,
    WM_MBUTTONUP = 0x208,
    NIN_BALLOONSHOW = 0x402,
    NIN_BALLOONHIDE = 0x403,
    NIN_BALLOONTIMEOUT = 0x404,
    NIN_BALLOONUSERCLICK = 0x405,
};

// The icon record (NOTIFYICONDATA in its 488-byte form).
struct NotifyIconData
{
    quint32 size = 488;
    unsigned id = 0;
    unsigned flags = 0;
    unsigned callbackMessage = 0;
    QIcon icon;
    QString tip;  // at most 127 characters are kept
    QString info; // balloon text, at most 255
    unsigned timeoutOrVersion = 0;
    QString infoTitle; // at most 63
    unsigned infoFlags = NIIF_NONE;
};

class NotifyIconWindow : public QObject
{
    Q_OBJECT

public:
    explicit NotifyIconWindow(QObject* parent = nullptr);
    // Removes the icon (NIM_DELETE) when it is still in the notification area.
    ~NotifyIconWindow() override;

    // Shell_NotifyIcon for this window's icon. NIM_ADD fails when the icon is
    // there already, NIM_MODIFY and NIM_DELETE when it is not. NIM_SETVERSION
    // succeeds for version 3 or later on a desktop that shows balloons.
    bool notify(unsigned message, const NotifyIconData& data);

    // The state the shell keeps, for tests and for the icon's owner.
    bool isAdded() const { return m_added; }
    int addCount() const { return m_addCount; }
    QString tip() const { return m_tip; }
    QIcon icon() const { return m_icon; }
    unsigned callbackMessage() const { return m_callbackMessage; }
    bool isBalloonVisible() const { return m_balloonTimer.isActive(); }
    int balloonCount() const { return m_balloonCount; }
    QString balloonTitle() const { return m_balloonTitle; }
    QString balloonText() const { return m_balloonText; }
    // The balloon text as the desktop gets it: the shell's line breaks
    // (CR LF, LF CR, a lone CR or LF) are the host's line feeds.
    QString shownBalloonText() const { return hostLineBreaks(m_balloonText); }
    static QString hostLineBreaks(const QString& text);
    unsigned balloonIconFlags() const { return m_balloonIconFlags; }
    int balloonTimeoutMs() const { return m_balloonTimeoutMs; }
    // True when the desktop has a notification area (else the icon is kept
    // here only).
    static bool isTrayAvailable();

    // Delivers a notification as the shell would: the callback signal with
    // the icon's callback message and the event. Balloon events also end the
    // balloon's time-out.
    void deliver(int event);

signals:
    void callback(unsigned message, int event);

private:
    void applyIcon(const NotifyIconData& data);
    void showBalloon(const NotifyIconData& data);
    void endBalloon(int event);
    void syncTray();

    std::unique_ptr<QSystemTrayIcon> m_tray;
    QTimer m_balloonTimer;
    bool m_added = false;
    int m_addCount = 0;
    QString m_tip;
    QIcon m_icon;
    unsigned m_callbackMessage = 0;
    int m_balloonCount = 0;
    QString m_balloonTitle;
    QString m_balloonText;
    unsigned m_balloonIconFlags = NIIF_NONE;
    int m_balloonTimeoutMs = 0;
};

} // namespace platform
