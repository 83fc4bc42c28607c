// The threads that run the fetch engine's blocking transfers. A transfer holds its thread for as
// long as the server takes, so the pool grows a thread whenever every thread is busy (up to
// kMaxThreads); idle threads wait for the next transfer. Four segments, the range test and the
// information query may all run at once.
//
// Thread: Submit from any thread. The pool lives until the process ends.
#ifndef NET_INTERNAL_TRANSFER_POOL_H_
#define NET_INTERNAL_TRANSFER_POOL_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace net::internal {

class TransferPool {
 public:
  // Enough for every fetch the installer runs at once, with room for a replaced fetcher whose
  // cancelled transfer has not stopped yet.
  static constexpr size_t kMaxThreads = 16;

  static TransferPool& Get();

  // Queues `work`; returns false when no thread could run it (the system refused a new thread
  // and none is idle).
  [[nodiscard]] bool Submit(std::function<void()> work);

 private:
  TransferPool() = default;
  void WorkerMain();

  std::mutex lock_;  // Guards everything below; the pool is shared by every fetcher.
  std::condition_variable available_;
  std::deque<std::function<void()>> queue_;
  size_t threads_ = 0;
  size_t idle_ = 0;
};

}  // namespace net::internal

#endif  // NET_INTERNAL_TRANSFER_POOL_H_
