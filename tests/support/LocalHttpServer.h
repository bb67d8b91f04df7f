#pragma once

// A tiny HTTP server on 127.0.0.1 in a thread of its own (the code under test
// may block the test's thread while it reads). It answers every GET of a
// known path with the status and body set for it, 404 otherwise, and records
// each request's path and user agent.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

class QThread;

namespace testsupport {

class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void setResponse(const QString& path, const QByteArray& body, int status = 200);
    // Answers the path with a redirect (302) to location.
    void setRedirect(const QString& path, const QByteArray& location);
    // Accepts connections and never answers them (for time-outs).
    void setSilent(bool silent);
    // Holds every answer this long after its request came (a slow server).
    void setAnswerDelay(int ms);

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:port"
    QString base() const;

    QStringList requestedPaths() const;
    QString lastUserAgent() const;

private:
    struct Response
    {
        QByteArray body;
        int status = 200;
        QByteArray location;
    };
    QByteArray answer(const QByteArray& request);

    mutable std::mutex m_mutex;
    std::map<QString, Response> m_responses;
    QStringList m_paths;
    QString m_userAgent;
    bool m_silent = false;
    int m_delayMs = 0;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
};

} // namespace testsupport
