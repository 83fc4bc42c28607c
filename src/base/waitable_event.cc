#include "base/waitable_event.h"

#include <errno.h>
#include <limits.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace base {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
              "the futex is the state word itself");

std::int64_t MonotonicMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Sleeps while *word still holds `expected`, at most `timeout_us` (-1: without limit). Returns early
// on a wake-up, a change of the word, a signal or a spurious wake-up; callers re-check.
void FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected, std::int64_t timeout_us) {
  timespec relative{};
  timespec* timeout = nullptr;
  if (timeout_us >= 0) {
    relative.tv_sec = static_cast<time_t>(timeout_us / 1000000);
    relative.tv_nsec = static_cast<long>((timeout_us % 1000000) * 1000);
    timeout = &relative;
  }
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr,
          0);
}

// Wakes up to `count` sleepers. Only the address is used: the kernel copes with a word that is gone
// by now (a released waiter may have destroyed the event), and every sleeper re-checks its word.
void FutexWake(std::atomic<std::uint32_t>* word, int count) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace

WaitableEvent::WaitableEvent(ResetPolicy reset_policy, InitialState initial_state)
    : reset_policy_(reset_policy), state_(initial_state == InitialState::kSignaled ? kSignaledBit : 0) {}

WaitableEvent::~WaitableEvent() = default;

void WaitableEvent::Signal() {
  // A released waiter may destroy the event at once, so every field is read before the fetch_or;
  // after it only `before` (whether anyone may sleep) and the word's address are used.
  const int wake_count = reset_policy_ == ResetPolicy::kManual ? INT_MAX : 1;
  const std::uint32_t before = state_.fetch_or(kSignaledBit, std::memory_order_acq_rel);
  if (before >= kWaiterUnit && !(before & kSignaledBit)) {
    FutexWake(&state_, wake_count);
  }
}

void WaitableEvent::Reset() {
  state_.fetch_and(~kSignaledBit, std::memory_order_acq_rel);
}

bool WaitableEvent::TryTake() {
  std::uint32_t state = state_.load(std::memory_order_acquire);
  if (reset_policy_ == ResetPolicy::kManual)
    return state & kSignaledBit;
  while (state & kSignaledBit) {
    if (state_.compare_exchange_weak(state, state & ~kSignaledBit, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

bool WaitableEvent::IsSignaled() {
  return TryTake();
}

void WaitableEvent::Wait() {
  WaitUntil(-1);
}

bool WaitableEvent::TimedWait(std::int64_t delay_us) {
  if (delay_us <= 0)
    return TryTake();
  // A delay beyond a century is a wait without limit (and keeps the deadline from overflowing).
  constexpr std::int64_t kUnlimitedUs = std::int64_t{100} * 365 * 24 * 3600 * 1000 * 1000;
  if (delay_us >= kUnlimitedUs)
    return WaitUntil(-1);
  // Whole milliseconds, rounded up, like the Windows wait functions take them.
  const std::int64_t delay_ms = (delay_us + 999) / 1000;
  return WaitUntil(MonotonicMicroseconds() + delay_ms * 1000);
}

bool WaitableEvent::WaitUntil(std::int64_t deadline_us) {
  for (;;) {
    if (TryTake())
      return true;
    std::int64_t remaining = -1;
    if (deadline_us >= 0) {
      remaining = deadline_us - MonotonicMicroseconds();
      if (remaining <= 0)
        return false;
    }
    // Register as a sleeper, then sleep only while the word is unchanged: a Signal() between the
    // registration and the sleep changes the word, so the sleep returns at once.
    const std::uint32_t registered = state_.fetch_add(kWaiterUnit, std::memory_order_acq_rel) + kWaiterUnit;
    if (!(registered & kSignaledBit))
      FutexWait(&state_, registered, remaining);
    state_.fetch_sub(kWaiterUnit, std::memory_order_acq_rel);
  }
}

}  // namespace base
