/*
 * Formats a failed check's file, line and condition, lets the caller stream more text after it,
 * then prints everything to standard error and aborts when destroyed.
 */
#include "base/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace base {
namespace internal {

CheckFailure::CheckFailure(const char* file, int line, const char* condition) {
  stream_ << file << ":" << line << ": Check failed: " << condition << ". ";
}

CheckFailure::~CheckFailure() {
  const std::string message = stream_.str();
  std::fprintf(stderr, "%s\n", message.c_str());
  // Flushed before abort so that the message is written out before the process ends.
  std::fflush(stderr);
  std::abort();
}

}  // namespace internal
}  // namespace base
