#include "base/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime_test_helpers.h"
#include "base/thread_loops.h"

namespace base {
namespace {

TEST(ThreadTest, StartReturnsWithARunningNamedLoopOfTheRequestedType) {
  struct Row {
    MessageLoop::Type type;
    const char* name;
  };
  for (const Row& row :
       {Row{MessageLoop::Type::kDefault, "file_thread"}, Row{MessageLoop::Type::kIO, "io_thread"},
        Row{MessageLoop::Type::kUI, "ui_without_windows"}}) {
    SCOPED_TRACE(row.name);
    Thread thread("unnamed");
    thread.SetName(row.name);
    Thread::Options options;
    options.type = row.type;
    ASSERT_TRUE(thread.StartWithOptions(options));
    thread.SetName("ignored after the start");
    EXPECT_TRUE(thread.IsRunning());
    MessageLoop* loop = thread.message_loop();
    ASSERT_NE(loop, nullptr) << "the loop exists as soon as the start returns";
    EXPECT_EQ(loop->type(), row.type);
    EXPECT_EQ(loop->io_pump() != nullptr, row.type == MessageLoop::Type::kIO);

    std::string seen_name;
    MessageLoop* seen_current = nullptr;
    WaitableEvent done;
    loop->PostTask(BindLambda([&] {
      seen_current = MessageLoop::current();
      seen_name = seen_current->name();
      done.Signal();
    }));
    ASSERT_TRUE(test::WaitWithWatchdog(done));
    EXPECT_EQ(seen_current, loop);
    EXPECT_EQ(seen_name, row.name);
    EXPECT_GT(thread.thread_id(), 0);

    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.message_loop(), nullptr);
    thread.Stop();  // Stopping a stopped thread does nothing.
  }
}

TEST(ThreadTest, StopRunsQueuedTasksAndDropsDelayedOnesNotYetDue) {
  constexpr int kTasks = 500;
  struct Sensor {
    explicit Sensor(std::atomic<int>* drops) : drops(drops) {}
    Sensor(Sensor&& other) noexcept : drops(std::exchange(other.drops, nullptr)) {}
    ~Sensor() {
      if (drops)
        drops->fetch_add(1);
    }
    std::atomic<int>* drops;
  };

  Thread thread("file_thread");
  ASSERT_TRUE(thread.Start());
  MessageLoop* loop = thread.message_loop();

  // The first task holds the thread until everything is queued, so that Stop finds the tasks still
  // waiting in the loop.
  WaitableEvent release;
  loop->PostTask(BindLambda([&release] { ASSERT_TRUE(test::WaitWithWatchdog(release)); }));
  std::atomic<int> ran{0};
  std::atomic<int> delayed_ran{0};
  std::atomic<int> delayed_dropped{0};
  std::atomic<bool> exit_task_ran_without_loop{false};
  for (int i = 0; i < kTasks; ++i)
    loop->PostTask(BindLambda([&ran] { ran.fetch_add(1); }));
  for (int i = 0; i < 3; ++i) {
    loop->PostDelayedTask(
        BindLambda([&delayed_ran, sensor = Sensor(&delayed_dropped)] { delayed_ran.fetch_add(1); }),
        std::int64_t{3600} * 1000 * 1000);
  }
  loop->PostExitTask(BindLambda([&] { exit_task_ran_without_loop = MessageLoop::current() == nullptr; }));
  release.Signal();
  thread.Stop();

  EXPECT_EQ(ran.load(), kTasks) << "every immediate task posted before Stop ran";
  EXPECT_EQ(delayed_ran.load(), 0);
  EXPECT_EQ(delayed_dropped.load(), 3) << "the delayed tasks were destroyed with the loop";
  EXPECT_TRUE(exit_task_ran_without_loop.load());
}

TEST(ThreadTest, StopAfterATaskQuitTheLoopItself) {
  Thread thread("quits_itself");
  ASSERT_TRUE(thread.Start());
  MessageLoop* loop = thread.message_loop();
  loop->PostTask(BindLambda([loop] { loop->Quit(); }));
  thread.Stop();  // The loop may already be gone; Stop must neither post to it nor hang.
  EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, StackSizeIsHonoured) {
  // The system may hand a thread a recycled stack somewhat larger than asked for, never a smaller
  // one: a small request stays far below the usual 8 MiB default, a large one gets at least its size.
  struct Row {
    std::size_t requested;
    std::size_t at_least;
    std::size_t below;
  };
  constexpr std::size_t kMiB = 1024 * 1024;
  for (const Row& row :
       {Row{0, 1, SIZE_MAX}, Row{256 * 1024, 256 * 1024, 4 * kMiB}, Row{24 * kMiB, 24 * kMiB, SIZE_MAX}}) {
    SCOPED_TRACE(row.requested);
    Thread thread("stack");
    Thread::Options options;
    options.stack_size = row.requested;
    ASSERT_TRUE(thread.StartWithOptions(options));
    std::atomic<std::size_t> actual{0};
    WaitableEvent done;
    thread.message_loop()->PostTask(BindLambda([&] {
      actual = Thread::CurrentStackSizeForTesting();
      done.Signal();
    }));
    ASSERT_TRUE(test::WaitWithWatchdog(done));
    EXPECT_GE(actual.load(), row.at_least);
    EXPECT_LT(actual.load(), row.below);
  }
}

TEST(ThreadTest, StartFailureReturnsFalseAndLeavesTheThreadStopped) {
  Thread thread("too_big");
  Thread::Options options;
  options.stack_size = std::numeric_limits<std::size_t>::max() / 2;  // No system can reserve this.
  EXPECT_FALSE(thread.StartWithOptions(options));
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.message_loop(), nullptr);
  thread.Stop();  // Harmless.
  EXPECT_TRUE(thread.Start()) << "a failed start leaves the object usable";
}

// Other threads may hold a stopped thread's loop (read from message_loop() or the loop table just
// before the stop). Their posts are refused and the task is destroyed on their side; the loop's
// memory stays valid, which the sanitizer builds check while the stop races the posters.
TEST(ThreadTest, PostsRacingTheStopAreRefusedNotLost) {
  for (MessageLoop::Type type : {MessageLoop::Type::kDefault, MessageLoop::Type::kIO}) {
    Thread thread("racing");
    Thread::Options options;
    options.type = type;
    ASSERT_TRUE(thread.StartWithOptions(options));
    MessageLoop* const loop = thread.message_loop();
    std::atomic<int> alive{0};
    std::atomic<int> accepted{0};
    std::atomic<bool> refused{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i) {
      posters.emplace_back([&] {
        while (!refused.load()) {
          alive.fetch_add(1);
          std::shared_ptr<void> guard(nullptr, [&alive](void*) { alive.fetch_sub(1); });
          if (loop->PostTask(BindLambda([guard] {})))
            accepted.fetch_add(1);
          else
            refused.store(true);
        }
      });
    }
    while (accepted.load() < 3)
      std::this_thread::yield();
    thread.Stop();
    for (std::thread& t : posters)
      t.join();
    EXPECT_TRUE(refused.load());
    EXPECT_EQ(alive.load(), 0) << "every task, run, dropped or refused, was destroyed";
    EXPECT_FALSE(loop->PostTask(BindLambda([] {})));
    EXPECT_FALSE(loop->PostExitTask(BindLambda([] {})));
  }
}

TEST(ThreadLoopsTest, SlotsHoldWhatStartUpStores) {
  MessageLoop a;
  EXPECT_EQ(GetThreadLoop(kFileThread), nullptr);
  SetThreadLoop(kFileThread, &a);
  EXPECT_EQ(GetThreadLoop(kFileThread), &a);
  EXPECT_EQ(GetThreadLoop(kIoThread), nullptr);
  for (int bad : {-1, kThreadLoopCount, 1000}) {
    SCOPED_TRACE(bad);
    SetThreadLoop(bad, &a);  // Ignored, never out of bounds.
    EXPECT_EQ(GetThreadLoop(bad), nullptr);
  }
  SetThreadLoop(kFileThread, nullptr);
}

}  // namespace
}  // namespace base
