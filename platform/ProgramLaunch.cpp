#include "platform/ProgramLaunch.h"

#include "platform/HostProcess.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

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
    QStringList argv = resolveCommandLine(quoteProgram(program));
    if (argv.isEmpty()) {
        setLastError(ErrorFileNotFound);
        return -1;
    }
    for (const QString& path : windowsPaths) {
        const QString host = toHostPath(path);
        argv << (host.isEmpty() ? path : host);
    }
    QString workingDirectory;
    if (!options.workingDirectory.isEmpty()) {
        workingDirectory = toHostPath(options.workingDirectory);
    }
    return startHostProcess(argv, options, workingDirectory);
}

} // namespace platform
