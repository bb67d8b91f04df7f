/*
 * Builds the addresses on the maker's server and checks the published version. MakerServer takes
 * the server from the host settings, falling back to the default and dropping trailing slashes,
 * and each URL function appends its path to it. CheckNewVersion runs the blocking internet read on
 * a worker thread while a local event loop keeps the window thread serving events, then takes the
 * version from the bytes read.
 */
#include "ui/main/VersionCheck.h"

#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/net/Internet.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

QString MakerServer()
{
    QString server = platform::Host::value(QStringLiteral("Host"), QStringLiteral("UpdateServer")).trimmed();
    if (server.isEmpty()) {
        server = QString::fromLatin1(kDefaultMakerServer);
    }
    while (server.endsWith(QLatin1Char('/'))) {
        server.chop(1);
    }
    return server;
}

QString VersionFileUrl()
{
    return MakerServer() + QStringLiteral("/software/files/tamberly/version.txt");
}

QString ProductPageUrl()
{
    return MakerServer() + QStringLiteral("/software/tamber.php");
}

QString LicencePageUrl()
{
    return MakerServer() + QStringLiteral("/software/tamberly/licence.htm");
}

QString MakerHomePageUrl()
{
    return MakerServer() + QLatin1Char('/');
}

QString MakerMailAddress()
{
    return QStringLiteral("autor@quorvelle.example");
}

bool CheckNewVersion(QString& Version, const std::atomic<bool>* cancel)
{
    Version.clear();
    platform::InternetReadOptions options;
    options.userAgent = platform::extractFileName(platform::programFile());
    options.maxBytes = 32;
    options.timeoutMs = platform::internetTimeoutMs();
    // The read ends at once when the caller cancels, or when the event loop
    // ends without it (the program closing).
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    options.cancel = &stop;
    const QString url = VersionFileUrl();
    QByteArray data;
    bool read = false;
    {
        QEventLoop loop;
        // The thread uses these locals by reference, which holds only because it is waited for
        // before the block ends.
        const std::unique_ptr<QThread> reader(QThread::create([&] {
            read = platform::internetReadUrl(url, options, data);
            ended = true;
        }));
        QObject::connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        if (cancel) {
            // The caller's flag is polled every 20 ms and copied into stop, the flag the read
            // itself watches.
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (cancel->load()) {
                    stop = true;
                }
            });
            poll.start(20);
        }
        reader->start();
        // A reader that has already ended may have sent its finished signal before the loop ran,
        // and the loop would then never quit.
        if (!ended) {
            loop.exec();
        }
        // Setting stop and waiting ends the thread before the locals it uses go away.
        stop = true;
        reader->wait();
    }
    // A cancel seen after a successful read still makes the result false.
    if (!read || data.isEmpty() || (cancel && cancel->load())) {
        return false;
    }
    // Blanks and a line end around the number are no part of it.
    Version = platform::fromAnsi(data).trimmed();
    // For example, "v2.14\r\n" is trimmed to "v2.14" and gives Version "2.14" with true, while
    // "2.14" gives false.
    if (!Version.isEmpty() && Version.at(0) == QLatin1Char('v')) {
        Version.remove(0, 1);
        return true;
    }
    return false;
}
