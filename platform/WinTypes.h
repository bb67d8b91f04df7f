#pragma once

// Constants of the Windows view that the program's code uses as the original
// system did: file attributes, drive types, error codes, registry value types.

#include <QtGlobal>

namespace platform {

// File attributes, as the find routines and the attribute calls report them.
enum FileAttribute : quint32 {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faReparsePoint = 0x400, // a symbolic link on the host
    faAnyFile = 0x3F,
};
inline constexpr quint32 InvalidFileAttributes = 0xFFFFFFFFu;

// Drive types of a root path.
enum DriveType : int {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// Error codes that lastError() reports.
enum ErrorCode : quint32 {
    ErrorSuccess = 0,
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyOpenFiles = 4,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorInvalidDrive = 15,
    ErrorNotReady = 21,
    ErrorSharingViolation = 32,
    ErrorFileExists = 80,
    ErrorInvalidParameter = 87,
    ErrorInsufficientBuffer = 122,
    ErrorDirNotEmpty = 145,
    ErrorAlreadyExists = 183,
    ErrorDirectory = 267, // a folder was expected
    ErrorNoMoreItems = 259,
    ErrorNotSameDevice = 17,
    ErrorWriteFault = 29, // a file could not be saved
    ErrorGenFailure = 31,
};

// The error code of the calling thread's last failed platform call.
quint32 lastError();
void setLastError(quint32 code);

} // namespace platform
