/*
 * Runs a private Xvfb server and drives programs on it with X tools. start() tries startServer()
 * up to three times and keeps a server only once xdotool can query it. The display number the
 * server reports becomes m_display, which environment() gives to every launched program and tool
 * run. Programs from launch() stay in m_programs until the destructor kills them and then stops
 * the server.
 */
#include "tests/support/XSession.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace testsupport {

XSession::XSession() = default;

// Programs are stopped before the server, each killed and given up to 5 s to end.
XSession::~XSession()
{
    for (QProcess& program : m_programs) {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    stopServer();
}

QString XSession::missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            missing << QString::fromLatin1(tool);
        }
    }
    return missing.join(QLatin1Char(' '));
}

bool XSession::start()
{
    // Servers started side by side can race for a display number: a server
    // that does not answer is replaced by a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A server counts as up only when a client can query it; empty xdotool output means it did
        // not answer.
        if (startServer() && !tool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).isEmpty()) {
            return true;
        }
        stopServer();
    }
    return false;
}

bool XSession::startServer()
{
    // The server writes its display number into the file once it accepts clients.
    const QString displayFile = m_scratch.filePath(QStringLiteral("display"));
    // Removed first, so a number left by an earlier attempt is not read as this server's.
    QFile::remove(displayFile);
    // The server runs through sh so that fd 3 goes to the file passed as $0, where -displayfd 3
    // makes Xvfb write its number; exec makes m_server the Xvfb process itself, so stopServer
    // signals the server directly.
    m_server.setProgram(QStringLiteral("sh"));
    m_server.setArguments({QStringLiteral("-c"),
                           QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$0\""),
                           displayFile});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QByteArray number;
    const bool ready = QTest::qWaitFor(
        [&] {
            QFile file(displayFile);
            number = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // Only a trailing newline marks the number as complete; a partial read keeps polling
            // for up to 20 s.
            return number.endsWith('\n');
        },
        20000);
    if (ready) {
        // For example, a file holding "7\n" gives ":7".
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    return ready;
}

void XSession::stopServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        // The server is asked to end first and is killed only if it has not exited after 5 s.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // xcb is forced so Qt programs draw on this display even when the test process chose another
    // platform; with the bus address removed, they cannot find the user's D-Bus session through
    // the environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

QProcess& XSession::launch(const QString& program, const QStringList& arguments)
{
    // The returned reference points into m_programs, which keeps the process until the session
    // ends.
    QProcess& process = m_programs.emplace_back();
    process.setProcessEnvironment(environment());
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    process.waitForStarted(10000);
    return process;
}

QByteArray XSession::tool(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // Standard error is never returned, and a non-zero exit gives empty output, just like a
    // time-out.
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

QString XSession::waitForWindow(const QString& titlePattern, int timeoutMs) const
{
    QString window;
    [[maybe_unused]] const bool found = QTest::qWaitFor(
        [&] {
            const QStringList windows =
                QString::fromLatin1(
                    tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), titlePattern}))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // When several windows match, the last id that xdotool lists is taken.
            window = windows.isEmpty() ? QString() : windows.last();
            return !window.isEmpty();
        },
        timeoutMs);
    return window;
}

bool XSession::waitForWindowGone(const QString& titlePattern, int timeoutMs) const
{
    // Empty output, whether from no match or from a failed run, counts as gone.
    return QTest::qWaitFor(
        [&] {
            return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), titlePattern})
                .trimmed()
                .isEmpty();
        },
        timeoutMs);
}

void XSession::keys(const QString& window, const QStringList& strokes) const
{
    // --sync waits until the window holds the focus, so the keys that follow are not sent to
    // another window.
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    tool(QStringLiteral("xdotool"),
         QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + strokes);
}

QImage XSession::shot(const QString& window) const
{
    // import writes the window to standard output as a PNG; a failed run gives empty data and so a
    // null image.
    return QImage::fromData(
        tool(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")}), "PNG");
}

} // namespace testsupport
