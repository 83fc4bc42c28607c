#include "base/message_pump_default.h"

#include "base/tick_clock.h"

namespace base {

MessagePumpDefault::MessagePumpDefault() = default;
MessagePumpDefault::~MessagePumpDefault() = default;

void MessagePumpDefault::Run(Delegate* delegate) {
  for (;;) {
    bool did_work = delegate->DoWork();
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

    if (delayed_work_time_ == 0) {
      event_.Wait();
    } else {
      const std::int64_t delay = delayed_work_time_ - TickClock::Now();
      if (delay > 0) {
        // Either a post woke us or the due time came; the next pass finds out which.
        (void)event_.TimedWait(delay);
      } else {
        // Already due: the next DoDelayedWork runs it, no wait.
        delayed_work_time_ = 0;
      }
    }
  }
  // Ready for another Run (a nested or later one).
  keep_running_ = true;
}

void MessagePumpDefault::Quit() {
  keep_running_ = false;
}

void MessagePumpDefault::ScheduleWork() {
  // A signal that nobody consumes yet is kept, so a post between DoWork and the wait is not missed.
  // When the signal is still pending the thread has yet to look, and the look comes after this
  // post (the loop's lock orders the append before the swap that follows the look), so a burst of
  // posts to a busy thread sets the event once instead of every time.
  if (event_.PeekSignaled())
    return;
  event_.Signal();
}

void MessagePumpDefault::ScheduleDelayedWork(std::int64_t due_time_us) {
  // Only called on this pump's thread from inside DoWork; the pass that follows asks DoDelayedWork
  // for the next due time anyway, so remembering it suffices.
  delayed_work_time_ = due_time_us;
}

}  // namespace base
