// Test support shared by the fetch and download tests: starting the UI and IO loops the fetch
// engine needs and entering them in the loop table, and running a piece of work on the UI thread
// while the test thread waits for it.
#ifndef TESTS_NET_TEST_LOOPS_H_
#define TESTS_NET_TEST_LOOPS_H_

#include <functional>

#include "base/thread.h"

namespace net_test {

// Starts `ui` with a UI loop and `io` with an IO loop (a test failure when one does not start) and
// enters them as the kUiThread and kIoThread loops.
void StartUiAndIoLoops(base::Thread* ui, base::Thread* io);

// Runs `work` on `ui` (the UI loop's thread) and waits for it (60 s watchdog, then a test failure and an
// abort: the work refers to the caller's stack, so it must never run after the caller has given up).
void RunOnUiAndWait(base::Thread* ui, std::function<void()> work);

}  // namespace net_test

#endif  // TESTS_NET_TEST_LOOPS_H_
