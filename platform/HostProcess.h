#pragma once

// Host programs, for the platform layer's own use (session commands, the
// resolution of Windows command lines). Code outside platform/ starts
// programs through Process.h with Windows command lines only.

#include "platform/Process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The absolute path of a host program: an absolute path that names an
// executable file, or a bare name found in PATH. Empty otherwise (a relative
// path with "/" is never resolved against the working folder).
QString findHostProgram(const QString& nameOrPath);

// Starts a host argument vector whose first element is an absolute path,
// with posix_spawn (never through a shell). hostWorkingDirectory empty: the
// program's current folder. -1 (and lastError()) when the start failed.
ProcessHandle startHostProcess(const QStringList& hostArgv, const StartOptions& options,
                               const QString& hostWorkingDirectory = {});
// The same with each argument and the working folder as the host's bytes
// (a host path need not be valid UTF-8).
ProcessHandle startHostProcess(std::vector<QByteArray> hostArgv, const StartOptions& options,
                               const QByteArray& hostWorkingDirectory);

} // namespace platform
