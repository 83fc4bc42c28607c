// An event in the manner of a Windows event object: signalled or not, reset by hand (kManual) or by
// the one wait it releases (kAutomatic).
//
// The whole state is one word (the signalled bit and the number of sleepers), so Signal() is a
// single atomic operation when nobody sleeps (the default pump signals its event for every posted
// task, and its thread is usually awake), and Signal() touches nothing of the event after that
// operation: a waiter released by it may destroy the event at once.
//
// Thread: any.
#ifndef BASE_WAITABLE_EVENT_H_
#define BASE_WAITABLE_EVENT_H_

#include <atomic>
#include <cstdint>

namespace base {

class WaitableEvent {
 public:
  enum class ResetPolicy { kManual, kAutomatic };
  enum class InitialState { kSignaled, kNotSignaled };

  explicit WaitableEvent(ResetPolicy reset_policy = ResetPolicy::kManual,
                         InitialState initial_state = InitialState::kNotSignaled);
  WaitableEvent(const WaitableEvent&) = delete;
  WaitableEvent& operator=(const WaitableEvent&) = delete;
  ~WaitableEvent();

  void Signal();
  void Reset();
  // Waits without limit. An automatic event is reset by the wait it releases.
  void Wait();
  // Waits at most `delay_us` microseconds, rounded up to whole milliseconds (0 or less: just
  // looks). Returns true when the event was signalled.
  [[nodiscard]] bool TimedWait(std::int64_t delay_us);
  // Looks at the state; consumes the signal of an automatic event.
  bool IsSignaled();
  // Looks at the state without consuming anything; a cheap read for polling loops.
  bool PeekSignaled() const { return state_.load(std::memory_order_relaxed) & kSignaledBit; }

 private:
  // Waits until signalled or until `deadline_us` (monotonic microseconds; -1 without limit).
  bool WaitUntil(std::int64_t deadline_us);
  // Takes the signal if there is one (consuming it when automatic).
  bool TryTake();

  // Bit 0: signalled. Bits 1 and up: the number of waiters that may sleep.
  static constexpr std::uint32_t kSignaledBit = 1;
  static constexpr std::uint32_t kWaiterUnit = 2;

  const ResetPolicy reset_policy_;
  std::atomic<std::uint32_t> state_;
};

}  // namespace base

#endif  // BASE_WAITABLE_EVENT_H_
