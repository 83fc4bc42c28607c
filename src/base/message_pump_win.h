// The common state of the pumps that a posted wake-up drives (the UI pump, through a window
// message, and the IO pump, through a completion): the have-work word, so that a burst of posts
// makes a single wake-up, and the next delayed due time.
//
// Thread: have_work_ is touched from any thread, only by atomic exchange; the rest on the pump's
// thread.
#ifndef BASE_MESSAGE_PUMP_WIN_H_
#define BASE_MESSAGE_PUMP_WIN_H_

#include <atomic>
#include <cstdint>

#include "base/message_pump.h"

namespace base {

class MessagePumpWin : public MessagePump {
 public:
  MessagePumpWin();
  ~MessagePumpWin() override;

  void Quit() override;

 protected:
  // Sets the have-work word; returns true when it was clear, so the caller must post a wake-up.
  bool SetHaveWork() { return have_work_.exchange(1, std::memory_order_acq_rel) == 0; }
  // Clears the have-work word: after a handled wake-up, or after a wake-up that could not be posted
  // (so that the next ScheduleWork tries again).
  void ClearHaveWork() { have_work_.exchange(0, std::memory_order_acq_rel); }

  // The time-out for the next wait in microseconds: -1 without delayed work, 0 when it is due.
  std::int64_t CurrentDelay() const;

  std::atomic<int> have_work_{0};
  std::int64_t delayed_work_time_ = 0;  // 0: no delayed work.
  bool keep_running_ = true;
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_WIN_H_
