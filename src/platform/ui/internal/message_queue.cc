/*
 * Keeps one message queue per thread. A process-wide registry maps thread ids to weak queue
 * pointers, while a thread_local holder keeps the strong reference and shuts the queue down when
 * its thread exits. Other threads post or send into a queue under its mutex and then call Wake,
 * which notifies the condition variable and any QueueWaiter; the owner thread drains the queue
 * through Peek and Wait. A cross-thread send parks the sender on its own queue's condition
 * variable until the owner has run the procedure and marked the SentMessage done.
 */
#include "platform/ui/internal/message_queue.h"

#include <algorithm>
#include <unordered_map>

#include "base/tick_clock.h"
#include "platform/ui/internal/window_manager.h"

namespace platform::internal {
namespace {

// Queues by owner thread, for PostThreadMessage and for finding the caller's queue.
std::mutex& RegistryMutex() {
  static std::mutex mu;
  return mu;
}
std::unordered_map<std::thread::id, std::weak_ptr<MessageQueue>>& Registry() {
  // Allocated with new and never destroyed, so ThreadQueueHolder destructors that run late at exit
  // still find the map.
  static auto* registry = new std::unordered_map<std::thread::id, std::weak_ptr<MessageQueue>>();
  return *registry;
}

// Owns the calling thread's queue; shuts it down when the thread ends, so that senders waiting on
// this thread are released and later posts fail instead of piling up.
struct ThreadQueueHolder {
  // The registry holds only weak pointers, so this is the lasting owner; the queue is freed once
  // the thread has ended and no caller still holds a copy.
  std::shared_ptr<MessageQueue> queue;
  ~ThreadQueueHolder() {
    if (!queue)
      return;
    // Shutdown runs before the registry entry is erased, so senders already waiting are answered
    // with 0 first.
    queue->Shutdown();
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(queue->owner());
  }
};

}  // namespace

// Shared by the sender and the target queue; done and result are written under the sender's mutex
// because the sender waits on its own cv_.
struct MessageQueue::SentMessage {
  MSG msg;
  LRESULT result = 0;
  bool done = false;                     // Under sender->mu_.
  std::shared_ptr<MessageQueue> sender;  // Woken when done.
};

DWORD MessageTime() {
  // Narrowed to DWORD, so the value wraps around like any 32-bit tick count.
  return static_cast<DWORD>(base::TickClock::Now() / 1000);
}

MessageQueue::MessageQueue(std::thread::id owner) : owner_(owner) {}

MessageQueue::~MessageQueue() = default;

std::shared_ptr<MessageQueue> MessageQueue::ForCurrentThread() {
  // Built on the first call in each thread and destroyed at that thread's exit, which runs
  // ~ThreadQueueHolder.
  thread_local ThreadQueueHolder holder;
  if (!holder.queue) {
    holder.queue = std::make_shared<MessageQueue>(std::this_thread::get_id());
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Plain assignment, so a stale entry left under a reused thread id is replaced.
    Registry()[holder.queue->owner()] = holder.queue;
  }
  return holder.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(std::thread::id thread) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(thread);
  // A queue that has already been freed also yields null.
  return it == Registry().end() ? nullptr : it->second.lock();
}

bool MessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!alive_)
      return false;
    posted_.push_back(msg);
  }
  // Wake runs outside the lock because it takes mu_ itself to read waiter_, and std::mutex is not
  // recursive.
  Wake();
  return true;
}

void MessageQueue::PostQuit(int exit_code) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Only one quit is kept: a later PostQuit overwrites the code, and alive_ is not checked.
    quit_pending_ = true;
    quit_code_ = exit_code;
  }
  Wake();
}

void MessageQueue::Wake() {
  cv_.notify_all();
  QueueWaiter* waiter;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The waiter is copied under the lock and called outside it.
    waiter = waiter_;
  }
  if (waiter)
    waiter->Wake();
}

void MessageQueue::SetWaiter(QueueWaiter* waiter) {
  std::lock_guard<std::mutex> lock(mu_);
  waiter_ = waiter;
}

bool MessageQueue::EnqueueSent(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!alive_)
      return false;
    sent_.push_back(sent);
  }
  Wake();
  return true;
}

LRESULT MessageQueue::SendFromOtherThread(const MSG& msg) {
  std::shared_ptr<MessageQueue> self = ForCurrentThread();
  auto sent = std::make_shared<SentMessage>();
  sent->msg = msg;
  sent->sender = self;
  // The target has shut down; the caller gets 0 without any wait.
  if (!EnqueueSent(sent))
    return 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(self->mu_);
      // Wait for the answer or for a message sent to us: the owner thread may be sending to this
      // thread while it handles ours, and must be answered or both would wait forever.
      self->cv_.wait(lock, [&] { return sent->done || !self->sent_.empty(); });
      if (sent->done)
        return sent->result;
    }
    // Runs what was sent to us, then goes back to waiting for our own answer.
    self->RunSentMessages();
  }
}

bool MessageQueue::RunSentMessages() {
  bool ran = false;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (sent_.empty())
        return ran;
      // Sent messages are run in arrival order.
      sent = sent_.front();
      sent_.pop_front();
    }
    // Called without mu_, so the procedure may post, send or peek on this same queue.
    LRESULT result = WindowManager::Get().CallProcedure(sent->msg);
    {
      // Setting done under the sender's mutex pairs with the predicate in SendFromOtherThread, so
      // the wake-up cannot slip in between its check and its wait.
      std::lock_guard<std::mutex> lock(sent->sender->mu_);
      sent->result = result;
      sent->done = true;
    }
    sent->sender->cv_.notify_all();
    ran = true;
  }
}

bool MessageQueue::Matches(const MSG& msg, HWND filter, UINT min, UINT max) {
  // A null filter accepts any window; min and max both 0 accept any message, otherwise the range
  // is inclusive: min 0x100 and max 0x108 accept 0x102 but not 0x200.
  if (filter && msg.hwnd != filter)
    return false;
  if ((min || max) && (msg.message < min || msg.message > max))
    return false;
  return true;
}

bool MessageQueue::HasMessageLocked(Clock::time_point now) const {
  if (!posted_.empty() || !sent_.empty() || quit_pending_)
    return true;
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due <= now; });
}

// Order: the waiter's pending events, then sent messages, then posted messages in FIFO order, then
// the quit request, then due timers.
bool MessageQueue::Peek(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  QueueWaiter* waiter;
  {
    std::lock_guard<std::mutex> lock(mu_);
    waiter = waiter_;
  }
  // Input of the windowing system arrives as posted messages when its events are handled.
  if (waiter)
    waiter->DispatchPending();
  RunSentMessages();

  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!Matches(*it, filter, min, max))
      continue;
    *msg = *it;
    if (remove)
      posted_.erase(it);
    return true;
  }
  // WM_QUIT is never handed out to a peek filtered by window.
  if (quit_pending_ && !filter && Matches(MSG{nullptr, WM_QUIT}, nullptr, min, max)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(quit_code_);
    msg->time = MessageTime();
    if (remove)
      quit_pending_ = false;
    return true;
  }
  // Timers come last and only one WM_TIMER per timer is ever handed out at a time: a busy thread
  // sees a late timer once, not a burst.
  const Clock::time_point now = Clock::now();
  for (Timer& timer : timers_) {
    if (timer.due > now)
      continue;
    MSG candidate{timer.hwnd, WM_TIMER, timer.id, 0, MessageTime(), {}};
    if (!Matches(candidate, filter, min, max))
      continue;
    *msg = candidate;
    if (remove)
      timer.due = now + timer.interval;
    return true;
  }
  return false;
}

bool MessageQueue::Wait(int timeout_ms) {
  const std::optional<Clock::time_point> deadline =
      timeout_ms < 0 ? std::nullopt : std::optional(Clock::now() + std::chrono::milliseconds(timeout_ms));
  for (;;) {
    // Running a sent message counts as progress even when nothing is left to peek.
    if (RunSentMessages())
      return true;
    std::unique_lock<std::mutex> lock(mu_);
    const Clock::time_point now = Clock::now();
    if (HasMessageLocked(now))
      return true;
    if (deadline && *deadline <= now)
      return false;
    // Sleeps until the nearer of the deadline and the earliest timer.
    std::optional<Clock::time_point> until = deadline;
    for (const Timer& timer : timers_) {
      if (!until || timer.due < *until)
        until = timer.due;
    }
    if (QueueWaiter* waiter = waiter_) {
      // Unlocked because the GLib wait dispatches events that may post into this queue, and Post
      // takes mu_.
      lock.unlock();
      int ms = -1;
      if (until) {
        // Rounded up so the wait does not end just before the timer is due and spin: 2.3 ms left
        // becomes 3; a time already past becomes 0.
        ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count());
        ms = std::max(ms, 0);
      }
      waiter->Wait(ms);
      // GLib's events may have posted messages; Peek looks at them.
      lock.lock();
      if (HasMessageLocked(Clock::now()))
        return true;
      continue;
    }
    if (until) {
      // Woken by Wake from Post, EnqueueSent, PostQuit or SetTimer; spurious wake-ups only repeat
      // the loop.
      cv_.wait_until(lock, *until);
    } else {
      cv_.wait(lock);
    }
  }
}

void MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
  // Windows raises timers below 10 ms to 10 ms; a zero interval would otherwise spin.
  const auto interval = std::chrono::milliseconds(std::max<UINT>(elapse_ms, 10));
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (Timer& timer : timers_) {
      // The same hwnd and id restart the existing timer instead of adding a second one.
      if (timer.hwnd == hwnd && timer.id == id) {
        timer.interval = interval;
        timer.due = Clock::now() + interval;
        return;
      }
    }
    timers_.push_back(Timer{hwnd, id, interval, Clock::now() + interval});
  }
  // Wakes the owner so that Wait recomputes its sleep for the new due time.
  Wake();
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end())
    return false;
  timers_.erase(it);
  return true;
}

void MessageQueue::ForgetWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(posted_, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void MessageQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> abandoned;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // From here on Post and EnqueueSent fail.
    alive_ = false;
    // Pending sends are moved out so their senders are answered without holding mu_.
    abandoned.swap(sent_);
    posted_.clear();
    timers_.clear();
  }
  for (const auto& sent : abandoned) {
    {
      std::lock_guard<std::mutex> lock(sent->sender->mu_);
      sent->result = 0;
      sent->done = true;
    }
    sent->sender->cv_.notify_all();
  }
}

}  // namespace platform::internal
