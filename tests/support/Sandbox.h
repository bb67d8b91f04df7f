#pragma once

// Points HOME, the XDG folders and the program's prefix into a sandbox
// folder, so that nothing a process does reaches the real home, trash or
// settings.

#include <QString>

#include <functional>

namespace testsupport {

// Makes the sandbox's home, runtime and prefix folders and sets the
// environment to them. False when a folder cannot be made.
bool EnterSandbox(const QString& sandbox);

// The frame of every test main: runs body in a fresh process-wide sandbox
// with numbers and dates formatted in Czech, and returns its result (2 when
// the sandbox cannot be made).
int RunInSandbox(const std::function<int()>& body);

} // namespace testsupport
