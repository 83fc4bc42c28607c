// A named worker thread that runs a message loop ("file_thread", "io_thread", "log_thread").
//
//   base::Thread file_thread("file_thread");
//   base::Thread::Options options;
//   options.type = base::MessageLoop::Type::kDefault;
//   if (!file_thread.StartWithOptions(options)) { /* carry on without it */ }
//   file_thread.message_loop()->PostTask(...);
//   file_thread.Stop();   // runs what was already posted, drops delayed tasks not yet due
//
// StartWithOptions returns once the new thread's loop exists. Stop posts a quit task, so every task
// posted before it still runs; then the thread shuts its loop down (running the loop's exit tasks)
// and ends. The loop object is retired, not freed (MessageLoop::Retire): a poster that read
// message_loop() before the stop gets a refused post, never freed memory. Stopping a stopped thread does
// nothing; the destructor stops the thread.
//
// Thread: Start, Stop and the destructor on the owning thread (never on the thread itself);
// message_loop() and IsRunning() from any thread. A subclass that overrides ThreadMain or CleanUp
// calls Stop() in its own destructor, while its overrides still exist.
#ifndef BASE_THREAD_H_
#define BASE_THREAD_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/message_loop.h"
#include "base/waitable_event.h"

namespace base {

class Thread {
 public:
  struct Options {
    MessageLoop::Type type = MessageLoop::Type::kDefault;
    // 0: the system default; any other value is the stack reservation in bytes (raised to the
    // system minimum when smaller).
    std::size_t stack_size = 0;
  };

  explicit Thread(std::string name);
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  // StartWithOptions with a default loop and stack.
  bool Start();
  // Starts the thread and returns true once its loop exists and runs; false when the thread could
  // not be created (or was already started).
  bool StartWithOptions(const Options& options);
  void Stop();

  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  // The thread's loop while the thread runs, else null.
  MessageLoop* message_loop() const { return message_loop_.load(std::memory_order_acquire); }
  const std::string& name() const { return name_; }
  // The system's id of the thread (as debuggers and /proc show it) once started, else 0.
  std::int64_t thread_id() const { return thread_id_.load(std::memory_order_acquire); }
  // Only before the start; ignored afterwards.
  void SetName(std::string name);

  // The stack size of the calling thread as the system reports it; for tests of the stack option.
  static std::size_t CurrentStackSizeForTesting();

 protected:
  // The thread's body: creates the loop, runs it, destroys it.
  virtual void ThreadMain();
  // Called on the thread after its loop stopped running, before the loop is destroyed.
  virtual void CleanUp() {}

 private:
  static void* ThreadFunc(void* thread);

  std::atomic<MessageLoop*> message_loop_{nullptr};
  unsigned long handle_ = 0;  // The system thread handle while started.
  std::atomic<std::int64_t> thread_id_{0};
  std::string name_;
  bool started_ = false;
  bool stopping_ = false;
  std::atomic<bool> running_{false};

  // The handshake of StartWithOptions: written before the thread is created, read by it before it
  // signals. A member, not a local, so the new thread's Signal() never touches a dead frame.
  Options startup_options_;
  WaitableEvent started_event_{WaitableEvent::ResetPolicy::kAutomatic,
                               WaitableEvent::InitialState::kNotSignaled};

  // Held while the quit task is posted and while the thread forgets its loop, so that Stop never
  // posts to a loop that a task inside it quit and the thread is already destroying.
  std::mutex loop_lock_;
};

}  // namespace base

#endif  // BASE_THREAD_H_
