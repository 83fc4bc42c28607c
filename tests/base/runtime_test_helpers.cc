/*
 * Backs every fake tick source with one shared atomic millisecond reading. The constructor seeds
 * that reading and installs it as the tick clock's source. Set and Advance change it, and the
 * destructor uninstalls it.
 */
#include "base/runtime_test_helpers.h"

#include "base/tick_clock.h"

namespace base {
namespace test {
namespace {

// Shared by all instances, so two live sources drive the same reading.
std::atomic<std::uint32_t> g_fake_ms{0};

std::uint32_t FakeMilliseconds() {
  return g_fake_ms.load(std::memory_order_acquire);
}

}  // namespace

ScopedFakeTickSource::ScopedFakeTickSource(std::uint32_t start_ms) {
  g_fake_ms.store(start_ms);
  TickClock::SetSourceForTesting(&FakeMilliseconds);
}

ScopedFakeTickSource::~ScopedFakeTickSource() {
  TickClock::SetSourceForTesting(nullptr);
}

void ScopedFakeTickSource::Set(std::uint32_t ms) {
  g_fake_ms.store(ms);
}

void ScopedFakeTickSource::Advance(std::uint32_t ms) {
  g_fake_ms.fetch_add(ms);
}

std::uint32_t ScopedFakeTickSource::now_ms() const {
  return g_fake_ms.load();
}

bool WaitWithWatchdog(WaitableEvent& event) {
  // Returns the timed wait's result with kWatchdogUs as its limit.
  return event.TimedWait(kWatchdogUs);
}

}  // namespace test
}  // namespace base
