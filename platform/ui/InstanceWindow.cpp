/*
 * Lets a window be found and driven from another process by class and title, over one local socket
 * per window. InstanceWindow listens on a name built by instanceSocketName and answers one-line
 * requests (MSG, FG, VIS) through its handlers. findWindow, sendMessage, setForegroundWindow and
 * isWindowVisible are the client side, with transact doing one request and one answer. Socket
 * files sit in the runtime folder when it is private, else under Host::prefix(), and every client
 * checks that the socket belongs to this user before connecting. A name already served gets a
 * process-id suffix, which findWindow also searches.
 */
#include "platform/ui/InstanceWindow.h"

#include "platform/Host.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Used only by answers(), the probe of whether a server is listening.
constexpr int kFindTimeoutMs = 1000;
// Requests and answers are one short line; a peer that sends more is cut off.
constexpr qint64 kMaxLineLength = 256;

// The folder is this user's and nobody else may add to it.
bool isPrivateFolder(const QString& path)
{
    // lstat, so a link to a folder is not taken as the folder.
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A socket of this user; false also when nothing is there.
bool isOwnSocket(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// Something of another user, or a link, sits at the socket's path.
bool isForeignEntry(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           (info.st_uid != ::geteuid() || S_ISLNK(info.st_mode));
}

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        return runtime;
    }
    return Host::prefix();
}

// Sends one request line and reads one answer line.
bool transact(const QString& name, const QByteArray& request, QByteArray& answer, int timeoutMs)
{
    // Ownership is checked before connecting, so a socket of another user or a link is never used.
    if (!isOwnSocket(name)) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // Waits for a whole line; more than kMaxLineLength bytes without a newline, or a peer that
    // stays silent past the time-out, ends with false.
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > kMaxLineLength || !socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    answer = socket.readLine(kMaxLineLength + 1).trimmed();
    socket.disconnectFromServer();
    return true;
}

bool answers(const QString& name)
{
    if (!isOwnSocket(name)) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(kFindTimeoutMs);
    // Only whether a connection is accepted counts, and nothing is sent. A socket file left
    // without a server fails here.
    socket.abort();
    return connected;
}

} // namespace

QString instanceSocketName(const QString& className, const QString& title)
{
    // The key is the first 16 hex digits of SHA-1 over class, newline and title. The class in the
    // name is only for reading: "Main.Form" becomes "Main_Form", cut to 32 characters.
    const QByteArray key = className.toUtf8() + '\n' + title.toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    QString safeClass;
    for (const QChar c : className) {
        safeClass += c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar(u'_');
    }
    return socketFolder() + QStringLiteral("/quorvelle-window-") + safeClass.left(32) + u'-' + hash;
}

InstanceWindow::InstanceWindow(const QString& className, QObject* parent) : QObject(parent), m_className(className) {}

InstanceWindow::~InstanceWindow()
{
    unregister();
}

bool InstanceWindow::isRegistered() const
{
    return m_server && m_server->isListening();
}

void InstanceWindow::unregister()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

void InstanceWindow::setTitle(const QString& title)
{
    // Same title and still listening: nothing to do.
    if (title == m_title && isRegistered()) {
        return;
    }
    unregister();
    m_title = title;
    QString name = instanceSocketName(m_className, m_title);
    // Example: a name ending "-Main_Form-<hash>" that a live window holds becomes
    // "-Main_Form-<hash>-4242" for process 4242. When that too is another user's entry or a link,
    // the window stays unregistered.
    if (answers(name) || isForeignEntry(name)) {
        // Another live window of this class and title owns the name: this one
        // is found under its process's own name beside it.
        name += u'-' + QString::number(::getpid());
        if (isForeignEntry(name)) {
            return;
        }
    }
    // Removes a socket file left by a dead process. At this point nothing answers on the name, and
    // any entry there is this user's.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    // The socket is restricted to this user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceWindow::acceptConnections);
    if (!m_server->listen(name)) {
        // A failed listen leaves isRegistered() false.
        m_server.reset();
    }
}

void InstanceWindow::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        // The socket deletes itself on disconnect; each readyRead serves every complete line
        // waiting.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
    }
}

void InstanceWindow::serve(QLocalSocket* socket)
{
    QPointer<QLocalSocket> guard(socket);
    // An incomplete request that is already longer than the limit is cut off at once.
    if (!guard->canReadLine() && guard->bytesAvailable() > kMaxLineLength) {
        guard->abort();
        return;
    }
    while (guard && guard->canReadLine()) {
        const QByteArray line = guard->readLine(kMaxLineLength + 1);
        // A line cut at the limit has no newline, and that ends the connection.
        if (!line.endsWith('\n')) {
            guard->abort();
            return;
        }
        // Example: "MSG 1024 5 -1" calls the handler with 1024, 5 and -1 and answers "RES
        // <result>". Unparsable numbers become 0, a missing handler answers RES 0, and anything
        // else gets ERR.
        const QList<QByteArray> words = line.trimmed().split(' ');
        QByteArray answer = "ERR\n";
        if (words.size() == 4 && words[0] == "MSG") {
            const quint32 message = words[1].toUInt();
            const quintptr wParam = static_cast<quintptr>(words[2].toULongLong());
            const qintptr lParam = static_cast<qintptr>(words[3].toLongLong());
            // The handler may pump events; the socket may be gone afterwards.
            const qintptr result = m_messageHandler ? m_messageHandler(message, wParam, lParam) : 0;
            answer = "RES " + QByteArray::number(static_cast<qint64>(result)) + '\n';
        } else if (words.size() == 1 && words[0] == "FG") {
            if (m_foregroundHandler) {
                m_foregroundHandler();
            }
            answer = "OK\n";
        } else if (words.size() == 1 && words[0] == "VIS") {
            answer = m_visibilityHandler && m_visibilityHandler() ? "VIS 1\n" : "VIS 0\n";
        }
        if (guard) {
            guard->write(answer);
            guard->flush();
        }
    }
}

WindowHandle findWindow(const QString& className, const QString& title)
{
    const QString name = instanceSocketName(className, title);
    if (answers(name)) {
        return name;
    }
    // Windows of later processes that found the name taken when they registered.
    const QFileInfo base(name);
    // QDir::System is what lists socket files; the names are sorted, and the first that answers
    // wins.
    const QStringList others =
        QDir(base.path()).entryList({base.fileName() + QStringLiteral("-*")}, QDir::System, QDir::Name);
    for (const QString& other : others) {
        const QString candidate = base.path() + u'/' + other;
        if (answers(candidate)) {
            return candidate;
        }
    }
    return {};
}

qintptr sendMessage(const WindowHandle& window, quint32 message, quintptr wParam, qintptr lParam, bool* delivered,
                    int timeoutMs)
{
    if (delivered) {
        *delivered = false;
    }
    if (window.isEmpty()) {
        return 0;
    }
    const QByteArray request = "MSG " + QByteArray::number(message) + ' ' +
                               QByteArray::number(static_cast<quint64>(wParam)) + ' ' +
                               QByteArray::number(static_cast<qint64>(lParam)) + '\n';
    QByteArray answer;
    // A result of 0 is also what a failure returns; delivered tells the two apart.
    if (!transact(window, request, answer, timeoutMs) || !answer.startsWith("RES ")) {
        return 0;
    }
    if (delivered) {
        *delivered = true;
    }
    return static_cast<qintptr>(answer.mid(4).toLongLong());
}

bool setForegroundWindow(const WindowHandle& window, int timeoutMs)
{
    if (window.isEmpty()) {
        return false;
    }
    QByteArray answer;
    // transact trims the answer, so the newline is gone.
    return transact(window, "FG\n", answer, timeoutMs) && answer == "OK";
}

bool isWindowVisible(const WindowHandle& window, int timeoutMs)
{
    if (window.isEmpty()) {
        return false;
    }
    QByteArray answer;
    return transact(window, "VIS\n", answer, timeoutMs) && answer == "VIS 1";
}

} // namespace platform
