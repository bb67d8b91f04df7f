/*
 * Stores the last platform error code separately for each calling thread.
 */
#include "platform/WinTypes.h"

namespace platform {

namespace {
thread_local quint32 t_lastError = ErrorSuccess;
}

quint32 lastError()
{
    return t_lastError;
}

void setLastError(quint32 code)
{
    t_lastError = code;
}

} // namespace platform
