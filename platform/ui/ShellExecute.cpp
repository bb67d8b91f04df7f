#include "platform/ui/ShellExecute.h"

#include "platform/Paths.h"
#include "platform/TextCodec.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace platform {

namespace {

ShellExecuteHandler& handlerSlot()
{
    static ShellExecuteHandler handler;
    return handler;
}

// A scheme of two or more characters; "C:" is a drive, not a scheme.
bool hasScheme(const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

} // namespace

ShellExecuteHandler setShellExecuteHandler(ShellExecuteHandler handler)
{
    ShellExecuteHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

QUrl shellTargetUrl(const QString& target)
{
    // Exactly the target: a blank at either end belongs to the name.
    if (target.isEmpty()) {
        return {};
    }
    if (hasScheme(target)) {
        return QUrl(target);
    }
    const QByteArray hostPath = toHostBytes(target);
    if (hostPath.isEmpty()) {
        return {};
    }
    if (isValidUtf8(hostPath)) {
        return QUrl::fromLocalFile(QFile::decodeName(hostPath));
    }
    // A path that is not UTF-8 has no text form; its encoded address keeps
    // every byte.
    return QUrl::fromEncoded("file://" + hostPath.toPercentEncoding("/"));
}

bool shellExecute(QWidget* owner, const QString& verb, const QString& target, const QString& parameters,
                  const QString& directory, int showCommand)
{
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    ShellExecuteRequest request{owner, verb, target, parameters, directory, showCommand, shellTargetUrl(target)};
    if (!request.url.isValid() || request.url.isEmpty()) {
        return false;
    }
    if (request.url.isLocalFile()) {
        // Asked of the host path itself: an address's local-file text loses
        // the bytes of a name that is not UTF-8.
        const QByteArray hostPath =
            hasScheme(target) ? QFile::encodeName(request.url.toLocalFile()) : toHostBytes(target);
        struct stat st
        {};
        if (hostPath.isEmpty() || ::stat(hostPath.constData(), &st) != 0) {
            return false;
        }
    }
    if (handlerSlot()) {
        return handlerSlot()(request);
    }
    return QDesktopServices::openUrl(request.url);
}

} // namespace platform
