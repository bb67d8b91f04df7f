/*
 * Runs a QTcpServer in a QThread with its own event loop; the constructor blocks until that thread
 * has bound a port. The test thread changes responses, the delay and the silent mode under
 * m_mutex, and the server thread reads them for each request. Each connection buffers bytes until
 * the headers end. answer() then records the path and user agent and builds a reply, which a timer
 * writes after the set delay before closing the connection.
 */
#include "tests/support/LocalHttpServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <memory>

namespace testsupport {

LocalHttpServer::LocalHttpServer()
{
    // These live on the constructor's stack; the constructor does not return until ready is set.
    std::mutex startMutex;
    std::condition_variable started;
    bool ready = false;
    m_thread.reset(QThread::create([this, &startMutex, &started, &ready] {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        server.listen(QHostAddress::LocalHost, 0);
        // With the server as context object, connections are handled on the server thread.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Each connection has its own buffer, shared with the lambda so it lives as long
                // as the connection's handler.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    // A request counts as complete only at the blank line that ends its headers;
                    // any body is never read.
                    if (!request->contains("\r\n\r\n")) {
                        return;
                    }
                    const QByteArray reply = answer(*request);
                    // Clearing the buffer lets a later request on the same socket start from
                    // nothing.
                    request->clear();
                    // An empty reply means silent mode: the connection stays open and nothing is
                    // ever written.
                    if (reply.isEmpty()) {
                        return;
                    }
                    int delay = 0;
                    {
                        std::lock_guard lock(m_mutex);
                        // The delay is copied under the lock so the timer waits without holding
                        // it.
                        delay = m_delayMs;
                    }
                    // With the socket as context, the write is dropped if the socket is deleted
                    // before the timer fires.
                    QTimer::singleShot(delay, socket, [socket, reply] {
                        socket->write(reply);
                        socket->disconnectFromHost();
                    });
                });
            }
        });
        {
            std::lock_guard lock(startMutex);
            // m_port is set under the lock before ready, so the constructor sees it once its wait
            // returns.
            m_port = server.serverPort();
            ready = true;
        }
        started.notify_one();
        // QThread::quit() ends every event loop of the thread, this one too.
        QEventLoop loop;
        loop.exec();
    }));
    m_thread->start();
    std::unique_lock lock(startMutex);
    // The predicate guards against a wake-up before ready is set.
    started.wait(lock, [&ready] { return ready; });
}

LocalHttpServer::~LocalHttpServer()
{
    // quit() ends the loop in the thread; wait() blocks until the lambda returns and its
    // QTcpServer is destroyed.
    m_thread->quit();
    m_thread->wait();
}

QString LocalHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LocalHttpServer::setResponse(const QString& path, const QByteArray& body, int status)
{
    std::lock_guard lock(m_mutex);
    m_responses[path] = Response{body, status, {}};
}

void LocalHttpServer::setAnswerDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_delayMs = ms;
}

void LocalHttpServer::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

QStringList LocalHttpServer::requestedPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_paths;
}

QString LocalHttpServer::lastUserAgent() const
{
    std::lock_guard lock(m_mutex);
    return m_userAgent;
}

void LocalHttpServer::setRedirect(const QString& path, const QByteArray& location)
{
    std::lock_guard lock(m_mutex);
    m_responses[path] = Response{"moved elsewhere", 302, location};
}

QByteArray LocalHttpServer::answer(const QByteArray& request)
{
    // The whole parse runs under the lock because it updates m_paths and m_userAgent.
    std::lock_guard lock(m_mutex);
    const QList<QByteArray> lines = request.split('\n');
    // A request line "GET /a HTTP/1.1" splits into three words; the second is the path, and it is
    // empty when missing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(first.value(1));
    m_paths.append(path);
    for (const QByteArray& line : lines) {
        // The header name is matched case-insensitively; 11 is the length of "user-agent:", and
        // the last such header wins.
        if (line.toLower().startsWith("user-agent:")) {
            m_userAgent = QString::fromLatin1(line.mid(11).trimmed());
        }
    }
    // The path is recorded before the silent check, so unanswered requests still show in
    // requestedPaths().
    if (m_silent) {
        return {};
    }
    const auto it = m_responses.find(path);
    const int status = it == m_responses.end() ? 404 : it->second.status;
    const QByteArray body = it == m_responses.end() ? QByteArray("not found") : it->second.body;
    const QByteArray location = it == m_responses.end() || it->second.location.isEmpty()
                                    ? QByteArray()
                                    : "Location: " + it->second.location + "\r\n";
    // The reason phrase is always "X". Content-Length and Connection: close tell the client where
    // the body ends.
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n" + location +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace testsupport
