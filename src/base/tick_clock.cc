/*
 * Extends a 32-bit millisecond source into rising 64-bit microseconds, carrying an offset that
 * grows by 2^32 ms at each observed wrap, all under one process-wide lock.
 */
#include "base/tick_clock.h"

#include <time.h>

#include <mutex>

namespace base {
namespace {

constexpr std::int64_t kWrapMs = std::int64_t{1} << 32;

// The system's millisecond timer, truncated to 32 bits like timeGetTime().
std::uint32_t SystemMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms =
      static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

struct ClockState {
  std::mutex lock;
  TickClock::MillisecondSource source = &SystemMilliseconds;
  std::uint32_t last_reading = 0;
  std::int64_t offset_ms = 0;
};

ClockState& State() {
  // Function-local static, built on first use, so the first reading starts from a zero offset.
  static ClockState state;
  return state;
}

}  // namespace

std::int64_t TickClock::Now() {
  ClockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  const std::uint32_t reading = state.source();
  // A smaller reading means the source wrapped: last 4294967290, now 5 gives 5 + 2^32 ms, which
  // stays above the last value.
  if (reading < state.last_reading)
    state.offset_ms += kWrapMs;
  state.last_reading = reading;
  return (static_cast<std::int64_t>(reading) + state.offset_ms) * 1000;
}

void TickClock::SetSourceForTesting(MillisecondSource source) {
  ClockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.source = source ? source : &SystemMilliseconds;
  state.last_reading = 0;
  state.offset_ms = 0;
}

}  // namespace base
