// The error numbers the engine chooses itself or looks for in a platform's
// answers. On Linux they are errno values; on Windows the system's error codes,
// so a host sees the numbers and message texts of its own system either way.
#pragma once

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace purgewell::err {

#ifdef _WIN32
inline constexpr int kNotFound = ERROR_FILE_NOT_FOUND;
inline constexpr int kExists = ERROR_ALREADY_EXISTS;
// A file made only if new (the fill files) that is there already: the code the
// system gives a create-new.
inline constexpr int kCreateExists = ERROR_FILE_EXISTS;
inline constexpr int kInvalid = ERROR_INVALID_PARAMETER;
inline constexpr int kBadDrive = ERROR_INVALID_DRIVE;
inline constexpr int kCancelled = ERROR_CANCELLED;
inline constexpr int kQuota = 10069;  // WSAEDQUOT, the number a quota refusal is given
inline constexpr int kNoSpace = ERROR_DISK_FULL;
inline constexpr int kNotFolder = ERROR_DIRECTORY;
inline constexpr int kIsFolder = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr int kOtherDevice = ERROR_NOT_SAME_DEVICE;
inline constexpr int kReplaced = ERROR_FILE_INVALID;
inline constexpr int kNotSupported = ERROR_NOT_SUPPORTED;
inline constexpr int kAccessDenied = ERROR_ACCESS_DENIED;
inline constexpr int kNotPermitted = ERROR_ACCESS_DENIED;
inline constexpr int kLink = ERROR_CANT_ACCESS_FILE;  // a reparse point where a folder was wanted
inline constexpr int kHardLinks = ERROR_TOO_MANY_LINKS;
inline constexpr int kNoMemory = ERROR_NOT_ENOUGH_MEMORY;
inline constexpr int kTryAgain = ERROR_NO_SYSTEM_RESOURCES;
inline constexpr int kInternal = ERROR_INTERNAL_ERROR;
inline constexpr int kChanged = ERROR_BUSY;
#else
inline constexpr int kNotFound = ENOENT;
inline constexpr int kExists = EEXIST;
inline constexpr int kCreateExists = EEXIST;
inline constexpr int kInvalid = EINVAL;
inline constexpr int kBadDrive = EINVAL;
inline constexpr int kCancelled = ECANCELED;
inline constexpr int kQuota = EDQUOT;
inline constexpr int kNoSpace = ENOSPC;
inline constexpr int kNotFolder = ENOTDIR;
inline constexpr int kIsFolder = EISDIR;
inline constexpr int kOtherDevice = EXDEV;
inline constexpr int kReplaced = ESTALE;
inline constexpr int kNotSupported = EOPNOTSUPP;
inline constexpr int kAccessDenied = EACCES;
inline constexpr int kNotPermitted = EPERM;
inline constexpr int kLink = ELOOP;
inline constexpr int kHardLinks = EMLINK;
inline constexpr int kNoMemory = ENOMEM;
inline constexpr int kTryAgain = EAGAIN;
inline constexpr int kInternal = ENOTRECOVERABLE;
inline constexpr int kChanged = EBUSY;
#endif

}  // namespace purgewell::err
