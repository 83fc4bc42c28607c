/*
 * Sets and restores the soft RLIMIT_FSIZE, with SIGXFSZ ignored while the lower limit holds.
 */
#include "support/file_size_limit.h"

#include <signal.h>

namespace test_support {

bool FileSizeLimit::Impose(uint64_t bytes) {
  if (imposed_ || getrlimit(RLIMIT_FSIZE, &saved_) != 0)
    return false;
  // Ignored before the limit is lowered, so no write can reach the limit while the signal would
  // still end the process.
  saved_handler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved_;
  limited.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    signal(SIGXFSZ, saved_handler_);
    return false;
  }
  imposed_ = true;
  return true;
}

void FileSizeLimit::Lift() {
  if (!imposed_.exchange(false))
    return;
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, saved_handler_);
}

}  // namespace test_support
