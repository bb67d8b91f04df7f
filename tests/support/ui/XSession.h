#pragma once

// A private X server (Xvfb) for end-to-end tests of the real program, and
// the X tools that drive it as a person would (xdotool, import). Programs
// started through it inherit the test's sandbox and get the server's
// display and its cookie, which no other server accepts. The server and
// every program it started end with the object.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <list>

namespace testsupport {

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The tools a test of this kind needs that are not installed; empty when all are.
    static QString missingTools();

    // Starts the server; false when it did not come up.
    bool start();
    QProcessEnvironment environment() const;

    // Starts a program on the display; the object keeps it.
    QProcess& launch(const QString& program, const QStringList& arguments = {});

    // Runs an X tool and returns its output (empty after a failure).
    QByteArray tool(const QString& program, const QStringList& arguments, int timeoutMs = 15000) const;
    // The last visible window whose title matches the pattern, or empty after the time-out.
    QString waitForWindow(const QString& titlePattern, int timeoutMs = 20000) const;
    // True once no visible window's title matches.
    bool waitForWindowGone(const QString& titlePattern, int timeoutMs = 20000) const;
    // Focuses the window and types the key strokes (xdotool names: "ctrl+t", "Tab", "space"),
    // delayMs apart; 0 types them at once, as a fast typist's strokes queue up.
    void keys(const QString& window, const QStringList& strokes, int delayMs = 40) const;
    // Gives the window the input focus, and waits until it holds it.
    void focus(const QString& window) const;
    // Focuses the window and types the text as a person would.
    void type(const QString& window, const QString& text) const;
    QImage shot(const QString& window) const;

private:
    bool startServer();
    void stopServer();

    QTemporaryDir m_scratch;
    QProcess m_server;
    QString m_display;
    QString m_authority;
    std::list<QProcess> m_programs;
};

} // namespace testsupport
