/*
 * Supplies the Quit flag and wait time-out shared by pumps derived from this base, computed from
 * the stored due time.
 */
#include "base/message_pump_win.h"

#include "base/tick_clock.h"

namespace base {

MessagePumpWin::MessagePumpWin() = default;
MessagePumpWin::~MessagePumpWin() = default;

void MessagePumpWin::Quit() {
  keep_running_ = false;
}

std::int64_t MessagePumpWin::CurrentDelay() const {
  if (delayed_work_time_ == 0)
    return -1;
  const std::int64_t delay = delayed_work_time_ - TickClock::Now();
  // Due 5000, now 4200 gives 800; now 5100 clamps to 0, so the pump runs the task without waiting.
  return delay > 0 ? delay : 0;
}

}  // namespace base
