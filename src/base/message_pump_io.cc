#include "base/message_pump_io.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace base {

MessagePumpForIO::IOHandler::~IOHandler() = default;

MessagePumpForIO::MessagePumpForIO() = default;
MessagePumpForIO::~MessagePumpForIO() = default;

void MessagePumpForIO::Run(Delegate* delegate) {
  for (;;) {
    bool did_work = delegate->DoWork();
    if (!keep_running_)
      break;

    // One completion per pass, between the tasks, so that neither starves the other.
    did_work |= WaitForIOCompletion(0);
    if (!keep_running_)
      break;

    did_work |= delegate->DoDelayedWork(&delayed_work_time_);
    if (!keep_running_)
      break;
    if (did_work)
      continue;

    did_work = delegate->DoIdleWork();
    if (!keep_running_)
      break;
    if (did_work)
      continue;

    std::int64_t delay = CurrentDelay();
    if (delay == 0) {
      // Already due: the next DoDelayedWork runs it, no wait.
      delayed_work_time_ = 0;
      continue;
    }
    (void)WaitForIOCompletion(delay);
  }
  keep_running_ = true;
}

void MessagePumpForIO::ScheduleWork() {
  // A burst of posts makes one wake-up: only the post that finds the word clear queues one.
  if (!SetHaveWork())
    return;
  if (!Enqueue(Completion{nullptr, this, 0, 0}))
    ClearHaveWork();  // The next post tries again.
}

void MessagePumpForIO::ScheduleDelayedWork(std::int64_t due_time_us) {
  // Called on this thread from inside DoWork; the wait that follows uses it as its time-out.
  delayed_work_time_ = due_time_us;
}

bool MessagePumpForIO::PostCompletion(IOHandler* handler,
                                      void* context,
                                      std::uint32_t bytes,
                                      std::uint32_t error) {
  if (!handler)
    return false;
  return Enqueue(Completion{handler, context, bytes, error});
}

bool MessagePumpForIO::Enqueue(const Completion& completion) {
  std::lock_guard<std::mutex> guard(lock_);
  try {
    completions_.push_back(completion);
  } catch (const std::bad_alloc&) {
    return false;
  }
  pending_.fetch_add(1, std::memory_order_release);
  // Notified under the lock: once the lock is released the poster no longer touches the pump, which
  // may then be destroyed.
  if (waiting_)
    available_.notify_one();
  return true;
}

bool MessagePumpForIO::WaitForIOCompletion(std::int64_t timeout_us) {
  // Without a time-out and with nothing queued, skip the lock: a completion queued right now is
  // taken by the next pass or by the wait, which looks under the lock.
  if (timeout_us == 0 && pending_.load(std::memory_order_acquire) == 0)
    return false;

  Completion completion{};
  {
    std::unique_lock<std::mutex> guard(lock_);
    if (completions_.empty()) {
      if (timeout_us == 0)
        return false;
      waiting_ = true;
      const auto ready = [this] { return !completions_.empty(); };
      if (timeout_us < 0) {
        available_.wait(guard, ready);
      } else {
        // Whole milliseconds, rounded up, as the port's wait takes them; a wait longer than a day
        // is cut to a day (the pump just waits again) so that the deadline cannot overflow.
        constexpr std::int64_t kLongestWaitMs = std::int64_t{24} * 3600 * 1000;
        const std::int64_t timeout_ms = std::min(kLongestWaitMs, (timeout_us - 1) / 1000 + 1);
        available_.wait_for(guard, std::chrono::milliseconds(timeout_ms), ready);
      }
      waiting_ = false;
      if (completions_.empty())
        return false;
    }
    completion = completions_.front();
    completions_.pop_front();
    pending_.fetch_sub(1, std::memory_order_relaxed);
  }

  if (!completion.handler) {
    // The pump's own wake-up: posts after this point queue a new one. Reported as work so that the
    // next pass runs DoWork.
    ClearHaveWork();
    return true;
  }
  completion.handler->OnIOCompleted(completion.context, completion.bytes, completion.error);
  return true;
}

}  // namespace base
