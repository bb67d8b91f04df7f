#pragma once

// Finding a running window of another process of this user by window class
// and title, and sending it a message (FindWindow, SendMessage,
// SetForegroundWindow).
//
// A window that wants to be found registers an InstanceWindow: a local socket
// in $XDG_RUNTIME_DIR (else in the prefix) whose name is built from the class
// and the title, so only processes of the same user and sandbox see it. The
// socket lives as long as the InstanceWindow; a socket left behind by a
// process that died is taken over, one that still answers is left to its
// owner and the window registers under a name of its own process beside it,
// where findWindow finds it once the first owner is gone. A runtime folder
// that others may write to is not used, sockets of other users are never
// connected to, and a peer's request line is cut off past a few hundred bytes.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The socket name (a host path) under which a window of this class and title
// can be found.
QString instanceSocketName(const QString& className, const QString& title);

class InstanceWindow : public QObject
{
    Q_OBJECT

public:
    // Handles a message sent to the window and returns its result.
    using MessageHandler = std::function<qintptr(quint32 message, quintptr wParam, qintptr lParam)>;

    explicit InstanceWindow(const QString& className, QObject* parent = nullptr);
    ~InstanceWindow() override;

    const QString& className() const { return m_className; }
    const QString& title() const { return m_title; }
    // Registers the window under its new title (and gives up the old name).
    void setTitle(const QString& title);
    // True while other processes can find this window.
    bool isRegistered() const;

    void setMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }
    // Called when another process asks to bring the window to the foreground.
    void setForegroundHandler(std::function<void()> handler) { m_foregroundHandler = std::move(handler); }
    // Answers whether the window is visible (IsWindowVisible).
    void setVisibilityHandler(std::function<bool()> handler) { m_visibilityHandler = std::move(handler); }

private:
    void unregister();
    void acceptConnections();
    void serve(QLocalSocket* socket);

    QString m_className;
    QString m_title;
    std::unique_ptr<QLocalServer> m_server;
    MessageHandler m_messageHandler;
    std::function<void()> m_foregroundHandler;
    std::function<bool()> m_visibilityHandler;
};

// A found window: its socket name, or empty when there is none.
using WindowHandle = QString;

// The registered window of another process with this class and title.
WindowHandle findWindow(const QString& className, const QString& title);

// Delivers the message and waits for the window to handle it (at most
// timeoutMs). Returns the window's result; delivered (when given) tells
// whether the window answered.
qintptr sendMessage(const WindowHandle& window, quint32 message, quintptr wParam, qintptr lParam,
                    bool* delivered = nullptr, int timeoutMs = 10000);

// Asks the window to come to the foreground; true when it answered.
bool setForegroundWindow(const WindowHandle& window, int timeoutMs = 10000);

// Whether the window is shown on the screen; false when it does not answer.
bool isWindowVisible(const WindowHandle& window, int timeoutMs = 10000);

// Messages of the Windows view that windows commonly handle.
inline constexpr quint32 WM_CLOSE = 0x0010;

} // namespace platform
