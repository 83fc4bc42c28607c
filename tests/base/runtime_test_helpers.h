// Helpers shared by the runtime tests: a tick clock the test drives by hand, and a deadline that
// fails a test instead of letting it hang.
#ifndef TESTS_BASE_RUNTIME_TEST_HELPERS_H_
#define TESTS_BASE_RUNTIME_TEST_HELPERS_H_

#include <atomic>
#include <cstdint>

#include "base/waitable_event.h"

namespace base {
namespace test {

// Installs a hand-driven millisecond source for the tick clock while it lives; restores the
// system timer afterwards.
class ScopedFakeTickSource {
 public:
  explicit ScopedFakeTickSource(std::uint32_t start_ms);
  ScopedFakeTickSource(const ScopedFakeTickSource&) = delete;
  ScopedFakeTickSource& operator=(const ScopedFakeTickSource&) = delete;
  ~ScopedFakeTickSource();

  void Set(std::uint32_t ms);
  void Advance(std::uint32_t ms);
  std::uint32_t now_ms() const;
};

// Generous: a deadline only catches a hang, it never measures speed.
inline constexpr std::int64_t kWatchdogUs = 60 * 1000 * 1000;

// Waits for `event` up to the watchdog deadline; false means the test hung.
[[nodiscard]] bool WaitWithWatchdog(WaitableEvent& event);

}  // namespace test
}  // namespace base

#endif  // TESTS_BASE_RUNTIME_TEST_HELPERS_H_
