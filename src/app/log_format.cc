/*
 * Formats a printf-style message into a fixed stack buffer and returns it as a string.
 */
#include "app/log_format.h"

#include <cstdarg>
#include <cstdio>

namespace simlog {

std::string LogFormat(const char* format, ...) {
  if (!format)
    return std::string();
  char buffer[kFormatBufferSize] = {};
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // A negative result means an encoding error; over-long output is only truncated.
  if (written < 0)
    return std::string();
  return std::string(buffer);
}

}  // namespace simlog
