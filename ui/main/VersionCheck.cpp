#include "ui/main/VersionCheck.h"

#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Internet.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"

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
    QByteArray data;
    if (!platform::internetReadUrl(VersionFileUrl(), options, data) || data.isEmpty()) {
        return false;
    }
    Version = platform::fromAnsi(data);
    if (!Version.isEmpty() && Version.at(0) == QLatin1Char('v')) {
        Version.remove(0, 1);
        return true;
    }
    return false;
}
