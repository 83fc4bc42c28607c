/*
 * Death tests for the output format of CHECK and NOTREACHED, and tests that ThreadChecker stays
 * bound to its creating thread until it is detached.
 */
#include "base/check.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/thread_checker.h"

namespace base {
namespace {

TEST(CheckDeathTest, FailedCheckNamesTheConditionAndTheMessageThenAborts) {
  // The "threadsafe" style re-executes the test binary for each death check instead of forking a
  // process that may already hold other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int answer = 41;
  EXPECT_DEATH(CHECK(answer == 42) << "answer was " << answer, "Check failed: answer == 42\\. answer was 41");
  EXPECT_DEATH(NOTREACHED() << "unexpected state", "NOTREACHED\\(\\)\\. unexpected state");
  CHECK(answer == 41) << "not printed";  // A passing check evaluates the condition only.
}

TEST(ThreadCheckerTest, BindsToItsThreadUntilDetached) {
  ThreadChecker checker;
  EXPECT_TRUE(checker.CalledOnValidThread());
  bool on_other_thread = true;
  std::thread([&] { on_other_thread = checker.CalledOnValidThread(); }).join();
  EXPECT_FALSE(on_other_thread);

  checker.DetachFromThread();
  bool after_detach = false;
  std::thread([&] { after_detach = checker.CalledOnValidThread(); }).join();
  EXPECT_TRUE(after_detach) << "the first caller after a detach becomes the owner";
  // The other thread took ownership after the detach, so the creating thread now fails the check.
  EXPECT_FALSE(checker.CalledOnValidThread());
}

}  // namespace
}  // namespace base
