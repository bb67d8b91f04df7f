#include "platform/ProgramLaunch.h"

#include "platform/HostProcess.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QFile>

namespace platform {

namespace {

// The first word of a command line takes quotes only as grouping.
QString quoteProgram(const QString& word)
{
    if (!word.isEmpty() && !word.contains(QLatin1Char(' ')) && !word.contains(QLatin1Char('\t'))) {
        return word;
    }
    return QLatin1Char('"') + word + QLatin1Char('"');
}

} // namespace

ProcessHandle startProgramOnPaths(const QString& program, const QStringList& windowsPaths, const StartOptions& options)
{
    const QStringList words = resolveCommandLine(quoteProgram(program));
    if (words.isEmpty()) {
        setLastError(ErrorFileNotFound);
        return -1;
    }
    // The paths go as the bytes of their host paths, so every host name
    // reaches the program exactly; a path that maps to no host path (a
    // network path) goes as it is.
    std::vector<QByteArray> argv;
    for (const QString& word : words) {
        argv.push_back(QFile::encodeName(word));
    }
    for (const QString& path : windowsPaths) {
        const QByteArray host = toHostBytes(path);
        argv.push_back(host.isEmpty() ? path.toUtf8() : host);
    }
    QByteArray workingDirectory;
    if (!options.workingDirectory.isEmpty()) {
        workingDirectory = toHostBytes(options.workingDirectory);
    }
    return startHostProcess(std::move(argv), options, workingDirectory);
}

} // namespace platform
