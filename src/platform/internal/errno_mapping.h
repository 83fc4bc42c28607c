// Host error numbers -> the Windows error numbers of win32_errors.h.
#ifndef PLATFORM_INTERNAL_ERRNO_MAPPING_H_
#define PLATFORM_INTERNAL_ERRNO_MAPPING_H_

#include <cstdint>

namespace platform::internal {

uint32_t Win32ErrorFromErrno(int error_number);

}  // namespace platform::internal

#endif  // PLATFORM_INTERNAL_ERRNO_MAPPING_H_
