#include "base/message_pump_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "base/runtime_test_helpers.h"
#include "base/thread.h"

namespace base {
namespace {

// Counts the completions it receives and checks they arrive on the IO loop's thread.
class CountingHandler : public MessagePumpForIO::IOHandler {
 public:
  explicit CountingHandler(MessageLoop* loop) : loop_(loop) {}
  void OnIOCompleted(void* context, std::uint32_t bytes, std::uint32_t error) override {
    if (MessageLoop::current() != loop_)
      ++wrong_thread_;
    bytes_ += bytes;
    errors_ += error;
    last_context_ = context;
    if (++count_ == expected_)
      done_.Signal();
  }

  void Expect(int count) { expected_ = count; }
  bool WaitDone() { return test::WaitWithWatchdog(done_); }

  // Read after WaitDone(): the event orders the writes on the IO thread before the reads.
  int count_ = 0;
  int wrong_thread_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t errors_ = 0;
  void* last_context_ = nullptr;

 private:
  MessageLoop* loop_;
  int expected_ = -1;
  WaitableEvent done_;
};

TEST(MessagePumpForIOTest, CompletionsFromManyThreadsReachTheHandlerOnTheLoopThread) {
  Thread io_thread("io_thread");
  Thread::Options options;
  options.type = MessageLoop::Type::kIO;
  ASSERT_TRUE(io_thread.StartWithOptions(options));
  MessageLoop* loop = io_thread.message_loop();
  MessagePumpForIO* pump = loop->io_pump();
  ASSERT_NE(pump, nullptr);

  constexpr int kPosters = 3;
  constexpr int kEach = 1000;
  CountingHandler handler(loop);
  handler.Expect(kPosters * kEach);
  int context_marker = 0;
  std::atomic<int> tasks_ran{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        // Completions and tasks interleave; neither may starve or lose the other.
        EXPECT_TRUE(pump->PostCompletion(&handler, &context_marker, 2, p == 0 ? 1 : 0));
        loop->PostTask(BindLambda([&tasks_ran] { tasks_ran.fetch_add(1); }));
      }
    });
  }
  for (std::thread& poster : posters)
    poster.join();
  ASSERT_TRUE(handler.WaitDone());
  io_thread.Stop();

  EXPECT_EQ(handler.count_, kPosters * kEach);
  EXPECT_EQ(handler.wrong_thread_, 0);
  EXPECT_EQ(handler.bytes_, 2u * kPosters * kEach);
  EXPECT_EQ(handler.errors_, static_cast<std::uint64_t>(kEach));
  EXPECT_EQ(handler.last_context_, &context_marker);
  EXPECT_EQ(tasks_ran.load(), kPosters * kEach);
}

TEST(MessagePumpForIOTest, NullHandlerIsRefusedAndDelayedTasksStillWakeTheWait) {
  Thread io_thread("io_thread");
  Thread::Options options;
  options.type = MessageLoop::Type::kIO;
  ASSERT_TRUE(io_thread.StartWithOptions(options));
  MessageLoop* loop = io_thread.message_loop();
  EXPECT_FALSE(loop->io_pump()->PostCompletion(nullptr, nullptr, 0, 0));

  // The pump sleeps on its queue with the delay as time-out; nothing else wakes it.
  WaitableEvent ran;
  loop->PostDelayedTask(BindLambda([&ran] { ran.Signal(); }), 20000);
  EXPECT_TRUE(test::WaitWithWatchdog(ran));
  io_thread.Stop();
}

}  // namespace
}  // namespace base
