#pragma once

// Session actions: log off, shut down, restart. Each runs the host command that
// host.ini [Commands] names (Logoff, Shutdown, Reboot; Force variants when
// given), split into words without a shell; "${NAME}" in it is replaced by the
// environment variable. Tests point these at recorders.

#include <QtGlobal>

namespace platform {

enum ExitFlags : quint32 {
    EwxLogoff = 0,
    EwxShutdown = 1,
    EwxReboot = 2,
    EwxForce = 4,
    EwxPowerOff = 8,
};

// True when the command was started and ended with exit code 0.
bool exitWindows(quint32 flags);

} // namespace platform
