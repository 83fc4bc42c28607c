/*
 * Tests the waitable event's reset policies and its behaviour across threads. A manual event stays
 * signalled through waits until Reset, while repeated signals to an automatic one let a single
 * wait through. A signal from another thread wakes a waiter, which may then delete the event, and
 * one manual signal releases four waiting threads. Every wait that could block forever goes
 * through the watchdog helper, so a lost wake-up fails the test instead of hanging it.
 */
#include "base/waitable_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/runtime_test_helpers.h"

namespace base {
namespace {

TEST(WaitableEventTest, ManualStaysSignalledAutomaticReleasesOneWait) {
  WaitableEvent manual(WaitableEvent::ResetPolicy::kManual, WaitableEvent::InitialState::kSignaled);
  EXPECT_TRUE(manual.IsSignaled());
  manual.Wait();
  // The earlier Wait did not clear the manual event, so a zero-length wait still succeeds at once.
  EXPECT_TRUE(manual.TimedWait(0));
  manual.Reset();
  EXPECT_FALSE(manual.IsSignaled());

  WaitableEvent automatic(WaitableEvent::ResetPolicy::kAutomatic, WaitableEvent::InitialState::kNotSignaled);
  automatic.Signal();
  automatic.Signal();  // Two signals before a wait release one wait, as with a Windows event.
  EXPECT_TRUE(automatic.TimedWait(1000));
  EXPECT_FALSE(automatic.TimedWait(1000)) << "times out after consuming the signal";
  EXPECT_FALSE(automatic.TimedWait(-5)) << "a negative delay only looks";
}

TEST(WaitableEventTest, SignalFromAnotherThreadWakesTheWaiterWhichMayDestroyTheEvent) {
  // Two hundred rounds give the signaller's return from Signal many chances to overlap the delete.
  for (int round = 0; round < 200; ++round) {
    auto* event =
        new WaitableEvent(WaitableEvent::ResetPolicy::kAutomatic, WaitableEvent::InitialState::kNotSignaled);
    std::thread signaller([event] { event->Signal(); });
    ASSERT_TRUE(test::WaitWithWatchdog(*event));
    delete event;  // The signaller may still be returning from Signal(): it must not touch the event.
    signaller.join();
  }
}

TEST(WaitableEventTest, ManualSignalReleasesEveryWaiter) {
  // The test expects a default-constructed event to behave as manual and unsignalled: one Signal
  // must release all four waiters.
  WaitableEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (test::WaitWithWatchdog(event))
        released.fetch_add(1);
    });
  }
  event.Signal();
  for (std::thread& waiter : waiters)
    waiter.join();
  EXPECT_EQ(released.load(), 4);
}

}  // namespace
}  // namespace base
