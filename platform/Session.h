#pragma once

// Session actions: log off, shut down, restart. Each runs the host command that
// host.ini [Commands] names, split into words like a command line and never
// through a shell; "${NAME}" in a word is replaced by the environment
// variable (empty when unset). Tests point these at recorders.
//
// The entry: EwxPowerOff gives Shutdown; else EwxReboot Reboot; else
// EwxShutdown Shutdown; else Logoff. With EwxForce the entry "Force" + that
// name (ForceLogoff, ...) when it is not empty, else the plain one.

#include <QtGlobal>

namespace platform {

enum ExitFlags : quint32 {
    EwxLogoff = 0,
    EwxShutdown = 1,
    EwxReboot = 2,
    EwxForce = 4,
    EwxPowerOff = 8,
};

// True when the command was started and ended with exit code 0 within about
// ten seconds. A missing or empty entry fails (ErrorFileNotFound).
bool exitWindows(quint32 flags);

} // namespace platform
