/*
 * Binds a checker to one thread under a lock; a detached checker rebinds to whichever thread
 * checks next.
 */
#include "base/thread_checker.h"

namespace base {

ThreadChecker::ThreadChecker() : owner_(std::this_thread::get_id()) {}

bool ThreadChecker::CalledOnValidThread() const {
  std::lock_guard<std::mutex> guard(lock_);
  // The default id means detached, so this call claims the checker.
  if (owner_ == std::thread::id())
    owner_ = std::this_thread::get_id();
  return owner_ == std::this_thread::get_id();
}

void ThreadChecker::DetachFromThread() {
  std::lock_guard<std::mutex> guard(lock_);
  owner_ = std::thread::id();
}

}  // namespace base
