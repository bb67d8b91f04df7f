/*
 * Runs the host command that host.ini [Commands] gives for a log-off, shut-down or restart and
 * reports the outcome through setLastError. exitWindows picks the entry from the flags, splits it
 * into words, expands "${NAME}" in each, resolves the program, then starts it hidden and waits up
 * to kCommandTimeoutMs.
 */
#include "platform/Session.h"

#include "platform/Host.h"
#include "platform/HostProcess.h"
#include "platform/WinTypes.h"

namespace platform {

namespace {

// How long a session command may take before it counts as failed.
constexpr int kCommandTimeoutMs = 10000;

// "${NAME}" becomes the value of the environment variable (empty when unset);
// anything else, a lone "$" included, stays as written.
QString expandVariables(const QString& word)
{
    QString out;
    qsizetype i = 0;
    while (i < word.size()) {
        // Example: "${HOME}/x" becomes the value of HOME followed by "/x"; "${}" and a "${" with
        // no "}" after it are copied unchanged, because close is then i + 2 or -1.
        if (word.at(i) == QLatin1Char('$') && i + 1 < word.size() && word.at(i + 1) == QLatin1Char('{')) {
            const qsizetype close = word.indexOf(QLatin1Char('}'), i + 2);
            if (close > i + 2) {
                out += qEnvironmentVariable(word.mid(i + 2, close - i - 2).toLocal8Bit().constData());
                i = close + 1;
                continue;
            }
        }
        out += word.at(i);
        ++i;
    }
    return out;
}

QString actionName(quint32 flags)
{
    // PowerOff is tested before Reboot, so flags 8|2 give Shutdown; flags 2|4 give Reboot, and
    // exitWindows then tries ForceReboot first.
    if (flags & EwxPowerOff) {
        return QStringLiteral("Shutdown");
    }
    if (flags & EwxReboot) {
        return QStringLiteral("Reboot");
    }
    if (flags & EwxShutdown) {
        return QStringLiteral("Shutdown");
    }
    return QStringLiteral("Logoff");
}

} // namespace

bool exitWindows(quint32 flags)
{
    const QString section = QStringLiteral("Commands");
    const QString action = actionName(flags);
    QString command;
    if (flags & EwxForce) {
        command = Host::value(section, QStringLiteral("Force") + action).trimmed();
    }
    if (command.isEmpty()) {
        command = Host::value(section, action).trimmed();
    }
    if (command.isEmpty()) {
        setLastError(ErrorFileNotFound);
        return false;
    }

    QStringList argv = splitCommandLine(command);
    for (QString& word : argv) {
        word = expandVariables(word);
    }
    // The assignment replaces the first word with findHostProgram's result, and an empty result
    // fails the same way as an empty command.
    if (argv.isEmpty() || (argv.first() = findHostProgram(argv.first())).isEmpty()) {
        setLastError(ErrorFileNotFound);
        return false;
    }

    StartOptions options;
    options.hidden = true;
    const ProcessHandle handle = startHostProcess(argv, options);
    if (handle < 0) {
        return false;
    }
    const bool finished = waitForProcess(handle, kCommandTimeoutMs) == WaitResult::Finished;
    quint32 exitCode = 1;
    const bool ok = finished && processExitCode(handle, exitCode) && exitCode == 0;
    closeProcessHandle(handle);
    // A timeout gives ErrorNotReady; a command that finished with a nonzero or unreadable exit
    // code gives ErrorGenFailure. The handle is closed on both paths.
    if (!ok) {
        setLastError(finished ? ErrorGenFailure : ErrorNotReady);
        return false;
    }
    setLastError(ErrorSuccess);
    return true;
}

} // namespace platform
