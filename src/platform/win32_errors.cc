/*
 * Holds each thread's own last error code, starting at kErrorSuccess in every thread.
 */
#include "platform/win32_errors.h"

namespace platform {
namespace {
thread_local uint32_t g_last_error = kErrorSuccess;
}  // namespace

uint32_t GetLastError() {
  return g_last_error;
}

void SetLastError(uint32_t error) {
  g_last_error = error;
}

}  // namespace platform
