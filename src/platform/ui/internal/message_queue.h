// The message queue of one thread: posted messages, messages sent from other threads, the quit
// request and the thread's window timers. Every thread that touches windows or reads messages gets
// one (ForCurrentThread); other threads reach it through the window's record or the thread id.
//
// Thread: Post, PostQuit, EnqueueSent and Wake from any thread; Peek, Wait and the timers on the
// owner thread. All state is under mu_; window procedures are never called with mu_ held.
#ifndef PLATFORM_UI_INTERNAL_MESSAGE_QUEUE_H_
#define PLATFORM_UI_INTERNAL_MESSAGE_QUEUE_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/window_types.h"

namespace platform::internal {

// Lets a main-loop library (GLib for the GTK backend) do the waiting of the thread that drives it,
// so that its events and our messages wake the same wait.
class QueueWaiter {
 public:
  virtual ~QueueWaiter() = default;
  // Handles what the library has ready, without blocking.
  virtual void DispatchPending() = 0;
  // Blocks until Wake(), the library's own events, or timeout_ms (negative: no limit).
  virtual void Wait(int timeout_ms) = 0;
  // Any thread. Ends a Wait, also one that has not started yet.
  virtual void Wake() = 0;
};

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MessageQueue(std::thread::id owner);
  ~MessageQueue();

  // The calling thread's queue, made on first use.
  static std::shared_ptr<MessageQueue> ForCurrentThread();
  // The queue of a thread that has one, else null.
  static std::shared_ptr<MessageQueue> ForThread(std::thread::id thread);

  std::thread::id owner() const { return owner_; }

  // False once the owner thread has ended.
  bool Post(const MSG& msg);
  void PostQuit(int exit_code);
  // Calls the window procedure for `msg` on the owner thread and waits for the result, answering
  // messages sent to the caller's own queue meanwhile. 0 when the owner thread has ended.
  LRESULT SendFromOtherThread(const MSG& msg);

  // Runs messages sent from other threads, then looks for a message (see PeekMessage for the order).
  bool Peek(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
  // Waits until a message can be peeked or a sent message was run; false on time-out.
  bool Wait(int timeout_ms);

  // Window timers of this thread.
  void SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Drops the timers and queued messages of a window that is being destroyed.
  void ForgetWindow(HWND hwnd);

  // The GTK backend hands the waiting of its thread to GLib.
  void SetWaiter(QueueWaiter* waiter);
  void Wake();

  // Called when the owner thread ends: later posts fail; waiting senders get 0.
  void Shutdown();

 private:
  struct SentMessage;
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    Clock::duration interval;
    Clock::time_point due;
  };

  bool EnqueueSent(const std::shared_ptr<SentMessage>& sent);
  // Runs every message sent from another thread; true when one ran.
  bool RunSentMessages();
  bool HasMessageLocked(Clock::time_point now) const;
  static bool Matches(const MSG& msg, HWND filter, UINT min, UINT max);

  const std::thread::id owner_;
  QueueWaiter* waiter_ = nullptr;  // Not owned; lives as long as the GTK backend (the process).

  std::mutex mu_;
  std::condition_variable cv_;
  bool alive_ = true;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  bool quit_pending_ = false;
  int quit_code_ = 0;
  std::vector<Timer> timers_;
};

// Milliseconds for MSG::time.
DWORD MessageTime();

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_MESSAGE_QUEUE_H_
