#pragma once

// Starting a Windows program on paths, as the shell's explorer and notepad
// are started on a folder or a file.
//
// The program resolves as Process.h resolves the first word of a command
// line. When it runs as a host program (host.ini [Programs], or a program
// found in PATH), each path argument that lies on a mapped drive is given as
// its host path, since host programs know nothing of drive letters; a path
// off the drive map is passed as it stands. Each path is one argument
// whatever it contains, and nothing goes through a shell.

#include "platform/Process.h"

#include <QString>
#include <QStringList>

namespace platform {

// -1 (and lastError()) when the program resolves to nothing or cannot start.
ProcessHandle startProgramOnPaths(const QString& program, const QStringList& windowsPaths,
                                  const StartOptions& options = {});

} // namespace platform
