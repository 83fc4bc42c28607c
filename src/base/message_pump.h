// A message pump waits for work and drives its delegate (the message loop). The loop owns one pump
// chosen by its type: MessagePumpDefault (an event), MessagePumpForIO (a completion queue) or the
// UI pump that the window layer installs with MessageLoop::SetUIPumpFactory (window messages).
//
// Thread: Run, Quit and ScheduleDelayedWork are called on the pump's own thread; ScheduleWork is
// called from any thread.
#ifndef BASE_MESSAGE_PUMP_H_
#define BASE_MESSAGE_PUMP_H_

#include <cstdint>

namespace base {

class MessagePump {
 public:
  // The work a pump drives; base::MessageLoop implements it.
  class Delegate {
   public:
    // Runs at most one immediate task. Returns true when a task ran.
    virtual bool DoWork() = 0;
    // Runs at most one delayed task that is due. Sets *next_due_time to the due time (tick-clock
    // microseconds) of the earliest delayed task left, or 0 when there is none. Returns true when a
    // task ran.
    virtual bool DoDelayedWork(std::int64_t* next_due_time) = 0;
    // Called when there is nothing else to do. Returns true when it did something.
    virtual bool DoIdleWork() = 0;

   protected:
    virtual ~Delegate() = default;
  };

  MessagePump() = default;
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;
  virtual ~MessagePump();

  // Drives `delegate` until Quit(); afterwards the pump can be run again.
  virtual void Run(Delegate* delegate) = 0;
  // Makes Run() return after its current step. On the pump's thread.
  virtual void Quit() = 0;
  // Wakes the pump to call DoWork. Any thread.
  virtual void ScheduleWork() = 0;
  // Tells the pump the earliest delayed task's due time (tick-clock microseconds). Pump's thread.
  virtual void ScheduleDelayedWork(std::int64_t due_time_us) = 0;
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_H_
