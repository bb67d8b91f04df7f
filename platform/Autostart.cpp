/*
 * Builds and writes the XDG autostart entry that mirrors a Run value. hostProgramPath turns the
 * Windows program into a host executable, and desktopExecValue quotes each argument by the Exec
 * rules. desktopStringValue then applies the file's own string escapes on top, and autostartEntry
 * puts the text together. writeAutostartEntry skips the write when the file already holds the same
 * bytes and otherwise saves through writeWholeFile. removeAutostartEntry deletes the entry, a
 * dangling link included.
 */
#include "platform/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Characters that make the Exec rules require a quoted argument.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// Two passes: the first decides on quotes (an empty argument or any reserved character), and the
// second copies, doubling every '%' whether quoted or not and putting a backslash before '"', '`',
// '$' and '\' only inside quotes. For example, "a b%" becomes "\"a b%%\"", and "C:\x" becomes
// "\"C:\\x\"" because '\' is reserved.
QString quoteArgument(const QString& argument)
{
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || isReserved(c);
    }
    QString out;
    if (needsQuotes) {
        out += QLatin1Char('"');
    }
    for (const QChar c : argument) {
        if (c == QLatin1Char('%')) {
            out += QStringLiteral("%%");
            continue;
        }
        if (needsQuotes &&
            (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    if (needsQuotes) {
        out += QLatin1Char('"');
    }
    return out;
}

// Uses Qt's application path once an application object exists; without one, the /proc/self/exe
// link is resolved, and canonicalFilePath gives an empty string if that fails.
QString runningExecutable()
{
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationFilePath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString autostartFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME counts as absent, so the entry never lands
    // relative to the working folder.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString autostartEntryPath(const QString& valueName)
{
    // The name is lower-cased, so "MyApp" and "myapp" share the file myapp.desktop.
    return autostartFolder() + QLatin1Char('/') + valueName.toLower() + QStringLiteral(".desktop");
}

QString desktopExecValue(const QStringList& argv)
{
    QStringList quoted;
    quoted.reserve(argv.size());
    for (const QString& argument : argv) {
        quoted << quoteArgument(argument);
    }
    return quoted.join(QLatin1Char(' '));
}

QString desktopStringValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (i == 0 && c == QLatin1Char(' ')) {
            out += QStringLiteral("\\s");
        } else {
            out += c;
        }
    }
    return out;
}

QString hostProgramPath(const QString& windowsProgram)
{
    if (windowsProgram.isEmpty()) {
        return {};
    }
    // A case-insensitive match with the program's own Windows path starts the real host executable
    // instead of going through the path mapping.
    if (windowsProgram.compare(programFile(), Qt::CaseInsensitive) == 0) {
        return runningExecutable();
    }
    return toHostPath(windowsProgram);
}

QByteArray autostartEntry(const QString& valueName, const QString& windowsProgram, const QStringList& arguments)
{
    const QString program = hostProgramPath(windowsProgram);
    if (program.isEmpty()) {
        return {};
    }
    // Exec gets two layers, Exec quoting first and then string escapes, so the argument "a\b"
    // becomes "\"a\\b\"" and is then written as "\"a\\\\b\"".
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "TryExec=%2\n"
                                        "Exec=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(desktopStringValue(valueName), desktopStringValue(program),
                                  desktopStringValue(desktopExecValue(QStringList{program} + arguments)));
    return text.toUtf8();
}

bool writeAutostartEntry(const QString& valueName, const QString& windowsProgram, const QStringList& arguments)
{
    const QByteArray contents = autostartEntry(valueName, windowsProgram, arguments);
    if (contents.isEmpty()) {
        return false;
    }
    const QString path = autostartEntryPath(valueName);
    {
        QFile existing(path);
        // A file that cannot be opened or differs falls through to the write; identical contents
        // leave the file and its timestamp alone.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == contents) {
            return true;
        }
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(autostartFolder())) {
        return false;
    }
    return writeWholeFile(path, contents);
}

bool removeAutostartEntry(const QString& valueName)
{
    const QString path = autostartEntryPath(valueName);
    const QFileInfo info(path);
    // QFileInfo::exists follows links, so isSymLink is what lets a dangling link still be removed
    // instead of being reported as absent.
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return QFile::remove(path);
}

} // namespace platform
