#pragma once

// Points HOME, the XDG folders and the program's prefix into a sandbox
// folder, so that nothing a process does reaches the real home, trash or
// settings.

#include <QString>

namespace testsupport {

// Makes the sandbox's home, runtime and prefix folders and sets the
// environment to them. False when a folder cannot be made.
bool EnterSandbox(const QString& sandbox);

} // namespace testsupport
