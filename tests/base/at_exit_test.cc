/*
 * Tests that AtExitManager runs its callbacks newest first when it is destroyed, and that a
 * manager created inside another shadows it, so the inner manager's callbacks run at the inner
 * scope's end. It also tests that LazyInstance builds its object once on first Get() even when
 * eight threads race, destroys it when the manager is destroyed, and builds a fresh one on a later
 * Get(). The last test does the same with a lazily built Thread, which at-exit teardown stops
 * together with its loop.
 */
#include "base/at_exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/lazy_instance.h"
#include "base/thread.h"

namespace base {
namespace {

// Points at the first test's local log only while that test runs; LogParam dereferences it, so it
// must be set before any callback fires.
std::vector<std::string>* g_log = nullptr;

void LogParam(void* param) {
  g_log->push_back(static_cast<const char*>(param));
}

TEST(AtExitManagerTest, CallbacksRunLastRegisteredFirst) {
  std::vector<std::string> log;
  g_log = &log;
  {
    AtExitManager outer;
    AtExitManager::RegisterCallback(&LogParam, const_cast<char*>("outer"));
    {
      AtExitManager shadow;  // A manager created while another exists shadows it.
      AtExitManager::RegisterCallback(&LogParam, const_cast<char*>("first"));
      AtExitManager::RegisterCallback(&LogParam, const_cast<char*>("second"));
      AtExitManager::RegisterCallback(&LogParam, const_cast<char*>("third"));
    }
    // Only the shadowing manager has been destroyed here, so its three callbacks ran newest first
    // and "outer" is still pending.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first", "outer"}));
  g_log = nullptr;
}

// Counts constructions and destructions of the lazy object.
std::atomic<int> g_constructed{0};
std::atomic<int> g_destroyed{0};
struct Tracked {
  Tracked() { g_constructed.fetch_add(1); }
  ~Tracked() { g_destroyed.fetch_add(1); }
  int value = 17;
};

LazyInstance<Tracked> g_tracked;

TEST(LazyInstanceTest, BuiltOnceOnFirstUseAcrossThreadsAndDestroyedAtExit) {
  // g_tracked and these counters live at file scope, so they are reset to make the counts below
  // belong to this test alone.
  g_constructed = 0;
  g_destroyed = 0;
  {
    AtExitManager at_exit;
    EXPECT_FALSE(g_tracked.IsCreated());
    std::vector<std::thread> users;
    std::atomic<int> wrong{0};
    for (int i = 0; i < 8; ++i) {
      users.emplace_back([&wrong] {
        if (g_tracked.Get().value != 17)
          wrong.fetch_add(1);
      });
    }
    for (std::thread& user : users)
      user.join();
    EXPECT_EQ(wrong.load(), 0);
    // Eight threads raced on the first Get(), yet the object was built only once.
    EXPECT_EQ(g_constructed.load(), 1);
    EXPECT_EQ(g_tracked.Pointer(), &g_tracked.Get());
    EXPECT_EQ(g_destroyed.load(), 0);
  }
  // Destroying the manager destroyed the object and returned the instance to its not-created
  // state.
  EXPECT_EQ(g_destroyed.load(), 1);
  EXPECT_FALSE(g_tracked.IsCreated());

  // A new manager is in place before the second Get(), which builds a second object and brings the
  // count to 2.
  AtExitManager again;
  EXPECT_EQ(g_tracked.Get().value, 17) << "a later use builds a new object";
  EXPECT_EQ(g_constructed.load(), 2);
}

// The worker thread objects are lazy instances: the registry stops and destroys them, last built
// first, at exit.
struct ThreadTraits {
  // Builds the thread with placement new in the instance's own storage, so it can be given a name.
  static Thread* New(void* storage) { return new (storage) Thread("lazy_worker"); }
};
LazyInstance<Thread, ThreadTraits> g_worker;

TEST(LazyInstanceTest, LazyThreadIsStoppedByTheRegistry) {
  std::atomic<bool> exit_task_ran{false};
  {
    AtExitManager at_exit;
    ASSERT_TRUE(g_worker.Get().Start());
    // The exit task runs only when the thread's loop is destroyed, so the flag shows the teardown
    // reached the loop.
    g_worker.Get().message_loop()->PostExitTask(BindLambda([&exit_task_ran] { exit_task_ran = true; }));
  }
  EXPECT_TRUE(exit_task_ran.load()) << "destroying the thread object stopped it and destroyed its loop";
}

}  // namespace
}  // namespace base
