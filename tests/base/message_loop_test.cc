/*
 * Tests MessageLoop ordering on the test's own thread with a hand-moved fake clock. Immediate
 * tasks run in posting order, and a zero delay counts as immediate. Delayed tasks run by due time,
 * with ties kept in posting order, and never run early. Run() sleeps until a post arrives from
 * another thread. Destruction drops unrun tasks, then calls the observers while the loop is still
 * current, then runs the exit tasks with no current loop. Tasks from several posting threads each
 * keep their own order.
 */
#include "base/message_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime_test_helpers.h"
#include "base/thread.h"
#include "base/tick_clock.h"

namespace base {
namespace {

// A loop on the test's own thread, with a clock the test moves by hand.
class MessageLoopTest : public ::testing::Test {
 protected:
  // Captures a copy of entry, so the task still holds its text after the caller's string is gone.
  Task Append(std::string entry) {
    return BindLambda([this, entry] { order_.push_back(entry); });
  }

  // Declared before loop_, so the fake clock exists when the loop is built and is destroyed after
  // it.
  test::ScopedFakeTickSource clock_{1000};
  MessageLoop loop_;
  std::vector<std::string> order_;
};

TEST_F(MessageLoopTest, TasksRunInPostingOrderAndNestedPostsGoLast) {
  EXPECT_EQ(MessageLoop::current(), &loop_);
  loop_.PostTask(BindLambda([this] {
    order_.push_back("a");
    // A task posted while another task runs goes behind b and c, which were already queued.
    loop_.PostTask(Append("posted by a"));
  }));
  loop_.PostTask(Append("b"));
  loop_.PostTask(Append("c"));
  loop_.RunUntilIdle();
  EXPECT_EQ(order_, (std::vector<std::string>{"a", "b", "c", "posted by a"}));
}

TEST_F(MessageLoopTest, ZeroDelayIsAnImmediatePost) {
  loop_.PostTask(Append("first"));
  // The zero delay keeps its place between first and third even though the clock never moves.
  loop_.PostDelayedTask(Append("zero delay"), 0);
  loop_.PostTask(Append("third"));
  loop_.RunUntilIdle();  // The clock does not move: only immediate tasks can run.
  EXPECT_EQ(order_, (std::vector<std::string>{"first", "zero delay", "third"}));
}

TEST_F(MessageLoopTest, DelayedTaskNeverRunsEarly) {
  // A delay at the end of the clock's range must not wrap into the past.
  loop_.PostDelayedTask(Append("never"), std::numeric_limits<std::int64_t>::max());
  // Delays here are in units where 50000 means 50 ms: after Advance(49) the task is 1 ms short,
  // and after Advance(1) it is due.
  loop_.PostDelayedTask(Append("delayed 50ms"), 50000);
  loop_.PostTask(Append("immediate, posted later"));
  loop_.RunUntilIdle();
  EXPECT_EQ(order_, (std::vector<std::string>{"immediate, posted later"}));

  clock_.Advance(49);
  loop_.RunUntilIdle();
  EXPECT_EQ(order_.size(), 1u) << "one millisecond before its due time";

  clock_.Advance(1);
  loop_.RunUntilIdle();
  EXPECT_EQ(order_, (std::vector<std::string>{"immediate, posted later", "delayed 50ms"}));
}

TEST_F(MessageLoopTest, EqualDueTimesRunInPostingOrder) {
  loop_.PostDelayedTask(Append("a"), 20000);
  loop_.PostDelayedTask(Append("b"), 20000);
  loop_.PostDelayedTask(Append("late"), 30000);
  loop_.PostDelayedTask(Append("c"), 20000);
  // Due times are 10, 20 and 30 ms. Advance(100) passes all of them, so the tasks run by due time
  // and the four 20 ms ties keep their posting order.
  loop_.PostDelayedTask(Append("early"), 10000);
  loop_.PostDelayedTask(Append("d"), 20000);
  loop_.RunUntilIdle();
  EXPECT_TRUE(order_.empty());

  clock_.Advance(100);
  loop_.RunUntilIdle();
  EXPECT_EQ(order_, (std::vector<std::string>{"early", "a", "b", "c", "d", "late"}));
}

TEST_F(MessageLoopTest, RunSleepsUntilAPostFromAnotherThreadAndTheDueTime) {
  // The clock is frozen, so the pump sleeps (in real time) until the other thread's task arrives;
  // that task moves the clock, and only then is the delayed task due.
  loop_.PostDelayedTask(BindLambda([this] {
                          order_.push_back("delayed");
                          // Quit makes Run() return, and that happens only after both tasks have
                          // run.
                          loop_.Quit();
                        }),
                        5000);
  std::thread poster([this] {
    loop_.PostTask(BindLambda([this] {
      order_.push_back("from another thread");
      // Moving the clock 5 ms makes the 5000 delay due at the loop's next check.
      clock_.Advance(5);
    }));
  });
  loop_.Run();
  poster.join();
  EXPECT_EQ(order_, (std::vector<std::string>{"from another thread", "delayed"}));
}

// Records what the loop's destruction does, in order.
class DestructionRecorder : public MessageLoop::DestructionObserver {
 public:
  explicit DestructionRecorder(std::vector<std::string>* events) : events_(events) {}
  void WillDestroyCurrentMessageLoop() override {
    events_->push_back(MessageLoop::current() ? "observer (loop current)" : "observer (no loop)");
  }

 private:
  std::vector<std::string>* events_;
};

// Notes in `events` when the task holding it is destroyed.
struct DropSensor {
  DropSensor(std::vector<std::string>* events, std::string name) : events(events), name(std::move(name)) {}
  // Clears the pointer in the moved-from sensor, so only the sensor the task finally holds reports
  // the drop.
  DropSensor(DropSensor&& other) noexcept : events(std::exchange(other.events, nullptr)), name(other.name) {}
  ~DropSensor() {
    if (events)
      events->push_back("dropped " + name);
  }
  std::vector<std::string>* events;
  std::string name;
};

TEST(MessageLoopDestructionTest, DropsWorkThenTellsObserversThenRunsExitTasksWithoutLoop) {
  test::ScopedFakeTickSource clock(1000);
  std::vector<std::string> events;
  DestructionRecorder recorder(&events);
  {
    MessageLoop loop;
    loop.AddDestructionObserver(&recorder);
    auto exit_task = [&events](std::string name) {
      return BindLambda([&events, name] {
        events.push_back(name + (MessageLoop::current() ? " (loop current)" : " (no loop)"));
      });
    };
    loop.PostExitTask(exit_task("exit 1"));
    loop.PostTask(
        BindLambda([sensor = DropSensor(&events, "immediate")] { sensor.events->push_back("ran"); }));
    loop.PostDelayedTask(
        BindLambda([sensor = DropSensor(&events, "delayed")] { sensor.events->push_back("ran"); }), 1000000);
    loop.PostExitTask(exit_task("exit 2"));
    loop.PostExitTask(BindLambda([&events] { events.push_back("exit 3"); }));
  }
  // Two drops, one observer call and three exit tasks; any "ran" entry would change this count.
  ASSERT_EQ(events.size(), 6u);
  // The two dropped tasks come first, in either order; nothing ran.
  EXPECT_TRUE((events[0] == "dropped immediate" && events[1] == "dropped delayed") ||
              (events[0] == "dropped delayed" && events[1] == "dropped immediate"))
      << events[0] << ", " << events[1];
  EXPECT_EQ(std::vector<std::string>(events.begin() + 2, events.end()),
            (std::vector<std::string>{"observer (loop current)", "exit 1 (no loop)", "exit 2 (no loop)",
                                      "exit 3"}));
  EXPECT_EQ(MessageLoop::current(), nullptr);
}

TEST(MessageLoopDestructionTest, DelayedTasksAlreadyInTheDelayedQueueAreDropped) {
  test::ScopedFakeTickSource clock(1000);
  std::vector<std::string> events;
  {
    MessageLoop loop;
    loop.PostDelayedTask(
        BindLambda([sensor = DropSensor(&events, "delayed")] { sensor.events->push_back("ran"); }), 1000000);
    // With the clock frozen, one pass files the entry in the delayed queue without running it.
    loop.RunUntilIdle();  // Moves the entry into the delayed queue.
    EXPECT_TRUE(events.empty());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"dropped delayed"}));
}

TEST(MessageLoopCrossThreadTest, EachPostersTasksRunInItsPostingOrder) {
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 2000;
  Thread consumer("consumer");
  ASSERT_TRUE(consumer.Start());
  MessageLoop* loop = consumer.message_loop();

  // Touched only on the consumer's thread.
  std::vector<int> next_expected(kPosters, 0);
  int out_of_order = 0;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kTasksEach; ++i) {
        // p and i are copied into each task, while the counters are shared by reference.
        loop->PostTask(BindLambda([&, p, i] {
          if (next_expected[p] != i)
            ++out_of_order;
          next_expected[p] = i + 1;
        }));
      }
    });
  }
  for (std::thread& poster : posters)
    poster.join();
  // Stop returns only after all 8000 posted tasks have run, so the checks below see final values.
  consumer.Stop();  // Runs everything posted before it.
  EXPECT_EQ(out_of_order, 0);
  EXPECT_EQ(next_expected, std::vector<int>(kPosters, kTasksEach));
}

}  // namespace
}  // namespace base
