#include "ui/main/VersionCheck.h"

#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/net/Internet.h"

#include <QEventLoop>
#include <QThread>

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

bool CheckNewVersion(QString& Version)
{
    Version.clear();
    platform::InternetReadOptions options;
    options.userAgent = platform::extractFileName(platform::programFile());
    options.maxBytes = 32;
    options.timeoutMs = platform::internetTimeoutMs();
    const QString url = VersionFileUrl();
    QByteArray data;
    bool read = false;
    // The read runs beside the window thread, so the windows keep painting
    // while it waits; input waits until it is done, as it did before.
    {
        QEventLoop loop;
        const std::unique_ptr<QThread> reader(
            QThread::create([&] { read = platform::internetReadUrl(url, options, data); }));
        QObject::connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
        reader->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        reader->wait();
    }
    if (!read || data.isEmpty()) {
        return false;
    }
    // Blanks and a line end around the number are no part of it.
    Version = platform::fromAnsi(data).trimmed();
    if (!Version.isEmpty() && Version.at(0) == QLatin1Char('v')) {
        Version.remove(0, 1);
        return true;
    }
    return false;
}
