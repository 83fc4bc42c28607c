// The pump of a default loop ("file_thread", "log_thread"): it sleeps on an automatic event, which
// ScheduleWork signals, with the next delayed task's due time as the time-out.
//
// Thread: the loop's thread, except ScheduleWork (any).
#ifndef BASE_MESSAGE_PUMP_DEFAULT_H_
#define BASE_MESSAGE_PUMP_DEFAULT_H_

#include <cstdint>

#include "base/message_pump.h"
#include "base/waitable_event.h"

namespace base {

class MessagePumpDefault : public MessagePump {
 public:
  MessagePumpDefault();
  ~MessagePumpDefault() override;

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(std::int64_t due_time_us) override;

 private:
  bool keep_running_ = true;
  std::int64_t delayed_work_time_ = 0;  // 0: no delayed work.
  WaitableEvent event_{WaitableEvent::ResetPolicy::kAutomatic, WaitableEvent::InitialState::kNotSignaled};
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_DEFAULT_H_
