// The tick clock: 64-bit microseconds built from a 32-bit millisecond timer, the way the Windows
// multimedia timer is read. The 32-bit source wraps after about 49.7 days; each time a reading is
// smaller than the one before, 2^32 ms are added to a carried offset, so the clock keeps rising.
//
// Thread: any. The carried offset is guarded by the clock's own lock.
#ifndef BASE_TICK_CLOCK_H_
#define BASE_TICK_CLOCK_H_

#include <cstdint>

namespace base {

class TickClock {
 public:
  // A source of 32-bit millisecond readings.
  using MillisecondSource = std::uint32_t (*)();

  // Microseconds since an arbitrary start; never falls, also across a wrap of the source.
  static std::int64_t Now();

  // Replaces the millisecond source and resets the carried state; null restores the system timer.
  // For tests only; not to be called while other threads read the clock.
  static void SetSourceForTesting(MillisecondSource source);
};

}  // namespace base

#endif  // BASE_TICK_CLOCK_H_
