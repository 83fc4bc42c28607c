/*
 * Translates a host errno value into a Windows error number. Several host errors share one code,
 * and every value not listed falls to kErrorInvalidParameter.
 */
#include "platform/internal/errno_mapping.h"

#include <cerrno>

#include "platform/win32_errors.h"

namespace platform::internal {

uint32_t Win32ErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    // Permission, read-only file system and is-a-directory errors all become access denied.
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    case EEXIST:
      return kErrorFileExists;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameExcedRange;
    case ETXTBSY:
    // A busy executable and a busy resource both read as a sharing violation.
    case EBUSY:
      return kErrorSharingViolation;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EBADF:
      return kErrorInvalidHandle;
    case EPIPE:
      return kErrorBrokenPipe;
    case ENOEXEC:
      return kErrorBadExeFormat;
    default:
      return kErrorInvalidParameter;
  }
}

}  // namespace platform::internal
