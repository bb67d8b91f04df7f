#include "tests/support/ui/XSession.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <array>

namespace testsupport {

XSession::XSession() = default;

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
    // that does not answer, or that gave up its number to another, is
    // replaced by a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startServer() && !tool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).isEmpty() &&
            m_server.state() == QProcess::Running) {
            return true;
        }
        stopServer();
    }
    return false;
}

namespace {

// An authority file with one cookie for any display number: the server
// accepts only clients that present it, and clients that read it present it
// to whatever display they are given. A client sent to a display number
// another server (say one of `xvfb-run -a`) holds is refused there, instead
// of talking to the wrong server.
bool writeAuthority(const QString& path)
{
    std::array<quint32, 4> cookie{};
    QRandomGenerator::system()->fillRange(cookie.data(), cookie.size());
    const QByteArray data(reinterpret_cast<const char*>(cookie.data()), sizeof cookie);
    const QByteArray name("MIT-MAGIC-COOKIE-1");
    const auto counted = [](const QByteArray& field) {
        return QByteArray(1, char(field.size() >> 8)) + char(field.size() & 0xff) + field;
    };
    // FamilyWild, then address, display number, name and data, each with its length.
    const QByteArray entry = QByteArray("\xff\xff", 2) + counted({}) + counted({}) + counted(name) + counted(data);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(entry) == entry.size() && file.flush();
}

} // namespace

bool XSession::startServer()
{
    m_authority = m_scratch.filePath(QStringLiteral("Xauthority"));
    if (!writeAuthority(m_authority)) {
        return false;
    }
    // The server writes its display number into the file once it accepts
    // clients. The number is drawn from a wide range rather than left to the
    // server: servers started side by side all try the lowest free numbers
    // first and can end up sharing one. A number that is taken makes the
    // server end at once, and the next attempt draws another.
    const QString displayFile = m_scratch.filePath(QStringLiteral("display"));
    QFile::remove(displayFile);
    const QString display = QLatin1Char(':') + QString::number(QRandomGenerator::global()->bounded(200, 30000));
    m_server.setProgram(QStringLiteral("sh"));
    m_server.setArguments(
        {QStringLiteral("-c"),
         QStringLiteral(
             "exec Xvfb \"$2\" -displayfd 3 -auth \"$1\" -screen 0 1024x768x24 -nolisten tcp -noreset 3>\"$0\""),
         displayFile, m_authority, display});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QByteArray number;
    const bool ready = QTest::qWaitFor(
                           [&] {
                               QFile file(displayFile);
                               number = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                               return number.endsWith('\n') || m_server.state() == QProcess::NotRunning;
                           },
                           20000) &&
                       number.endsWith('\n');
    if (ready) {
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    return ready;
}

void XSession::stopServer()
{
    if (m_server.state() != QProcess::NotRunning) {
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
    environment.insert(QStringLiteral("XAUTHORITY"), m_authority);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

QProcess& XSession::launch(const QString& program, const QStringList& arguments)
{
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
            window = windows.isEmpty() ? QString() : windows.last();
            return !window.isEmpty();
        },
        timeoutMs);
    return window;
}

bool XSession::waitForWindowGone(const QString& titlePattern, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), titlePattern})
                .trimmed()
                .isEmpty();
        },
        timeoutMs);
}

void XSession::focus(const QString& window) const
{
    // A program that is slow to handle its own windows (a dialog that hid
    // and handed activation on) can move the focus after ours: the focus is
    // given again until the server reports it on the window.
    [[maybe_unused]] const bool focused = QTest::qWaitFor(
        [&] {
            tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == window.toLatin1();
        },
        3000);
}

void XSession::keys(const QString& window, const QStringList& strokes, int delayMs) const
{
    focus(window);
    tool(QStringLiteral("xdotool"),
         QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)} + strokes);
}

void XSession::type(const QString& window, const QString& text) const
{
    focus(window);
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

QImage XSession::shot(const QString& window) const
{
    return QImage::fromData(
        tool(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")}), "PNG");
}

} // namespace testsupport
