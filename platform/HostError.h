#pragma once

// The error code of the Windows view for a host errno value. Internal to
// platform/.

#include "platform/WinTypes.h"

namespace platform {

// ENOENT gives notFound (ErrorFileNotFound or ErrorPathNotFound as the call
// means it); unknown values give ErrorGenFailure.
quint32 errorFromErrno(int error, quint32 notFound = ErrorFileNotFound);

} // namespace platform
