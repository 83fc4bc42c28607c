#include "base/tick_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/runtime_test_helpers.h"

namespace base {
namespace {

TEST(TickClockTest, KeepsRisingAcrossTheWrapOfTheMillisecondTimer) {
  test::ScopedFakeTickSource source(0xFFFFFFF0u);
  const std::int64_t before_wrap = TickClock::Now();
  EXPECT_EQ(before_wrap, std::int64_t{0xFFFFFFF0} * 1000);

  source.Set(0x10);  // The 32-bit timer wrapped: 0x20 ms later.
  const std::int64_t after_wrap = TickClock::Now();
  EXPECT_EQ(after_wrap - before_wrap, 0x20 * 1000);

  source.Set(0x10);  // Same reading again: no second wrap.
  EXPECT_EQ(TickClock::Now(), after_wrap);

  source.Set(0xFFFFFFFFu);  // Up to the end of the second lap...
  const std::int64_t end_of_second_lap = TickClock::Now();
  source.Set(0);  // ...and over the next wrap.
  EXPECT_EQ(TickClock::Now() - end_of_second_lap, 1000);
  EXPECT_EQ(TickClock::Now(), (std::int64_t{2} << 32) * 1000);
}

TEST(TickClockTest, SystemSourceNeverFalls) {
  std::int64_t previous = TickClock::Now();
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t now = TickClock::Now();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

}  // namespace
}  // namespace base
