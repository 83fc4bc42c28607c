// Remembers the thread an object lives on: the first call of CalledOnValidThread() binds it (or the
// construction, which binds to the constructing thread), and later calls from another thread
// answer false. Classes that live on one thread check it in debug builds:
//
//   DCHECK(thread_checker_.CalledOnValidThread());
//
// Thread: any.
#ifndef BASE_THREAD_CHECKER_H_
#define BASE_THREAD_CHECKER_H_

#include <mutex>
#include <thread>

namespace base {

class ThreadChecker {
 public:
  ThreadChecker();

  bool CalledOnValidThread() const;
  // Forgets the thread; the next CalledOnValidThread() binds to its caller (an object handed over
  // to another thread before use).
  void DetachFromThread();

 private:
  mutable std::mutex lock_;
  mutable std::thread::id owner_;  // Default id: not bound.
};

}  // namespace base

#endif  // BASE_THREAD_CHECKER_H_
