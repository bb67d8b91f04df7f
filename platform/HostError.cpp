/*
 * Translates an errno value into a Windows error code. ENOENT gives whatever the caller passes as
 * notFound, so each caller picks its own not-found code, 0 gives ErrorSuccess, and any errno not
 * listed gives ErrorGenFailure.
 */
#include "platform/HostError.h"

#include "platform/WinTypes.h"

#include <cerrno>

namespace platform {

quint32 errorFromErrno(int error, quint32 notFound)
{
    switch (error) {
    case 0:
        return ErrorSuccess;
    case ENOENT:
        return notFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorAccessDenied;
    case EEXIST:
        return ErrorAlreadyExists;
    case ENOTEMPTY:
        return ErrorDirNotEmpty;
    case EBUSY:
    case ETXTBSY:
        return ErrorSharingViolation;
    case EXDEV:
        return ErrorNotSameDevice;
    case EMFILE:
    case ENFILE:
        return ErrorTooManyOpenFiles;
    case EINVAL:
        return ErrorInvalidParameter;
    default:
        return ErrorGenFailure;
    }
}

} // namespace platform
