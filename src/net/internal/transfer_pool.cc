#include "net/internal/transfer_pool.h"

#include <system_error>
#include <thread>

namespace net::internal {

TransferPool& TransferPool::Get() {
  // Never destroyed: idle threads wait on it until the process ends, and a transfer may still be
  // finishing while static destructors run.
  static TransferPool* pool = new TransferPool();
  return *pool;
}

bool TransferPool::Submit(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    queue_.push_back(std::move(work));
    // Idle threads already promised to earlier queued work do not count.
    if (idle_ < queue_.size() && threads_ < kMaxThreads) {
      try {
        std::thread(&TransferPool::WorkerMain, this).detach();
        ++threads_;
        ++idle_;  // Counted as idle from its creation, so that the next Submit does not add another.
      } catch (const std::system_error&) {
        if (threads_ == 0) {
          queue_.pop_back();
          return false;
        }
        // Otherwise the work waits for a busy thread to come free.
      }
    }
  }
  available_.notify_one();
  return true;
}

void TransferPool::WorkerMain() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    available_.wait(lock, [this] { return !queue_.empty(); });
    --idle_;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    work = nullptr;  // Drop what the work holds before waiting again.
    lock.lock();
    ++idle_;
  }
}

}  // namespace net::internal
