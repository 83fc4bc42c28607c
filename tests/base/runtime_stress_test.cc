// Several threads post to each other's loops (immediate and delayed tasks, IO completions) while
// other threads start and stop; every task must run exactly once. Run under the thread sanitizer
// this also checks the queues for data races.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "base/message_pump_io.h"
#include "base/runtime_test_helpers.h"
#include "base/thread.h"

namespace base {
namespace {

constexpr int kHubs = 3;  // Two default loops and one IO loop, alive for the whole test.
constexpr int kSeeders = 3;
constexpr int kChainsPerSeeder = 300;
constexpr int kHops = 50;
constexpr int kChurners = 2;
constexpr int kRounds = 60;
constexpr int kTasksPerRound = 100;

constexpr int kChainRuns = kSeeders * kChainsPerSeeder * kHops;
// Per task posted to a short-lived thread: the task itself, its follow-up on a hub, and an IO
// completion it posts to the IO hub.
constexpr int kChurnRuns = kChurners * kRounds * kTasksPerRound * 3;
constexpr int kTotalRuns = kChainRuns + kChurnRuns;

class RuntimeStressTest : public ::testing::Test, public MessagePumpForIO::IOHandler {
 protected:
  RuntimeStressTest() : runs_(kTotalRuns) {
    for (std::atomic<int>& r : runs_)
      r.store(0);
  }

  // Every unit of work ends here, on some loop's thread.
  void Record(int id) {
    runs_[id].fetch_add(1);
    if (total_.fetch_add(1) + 1 == kTotalRuns)
      all_done_.Signal();
  }

  // A chain hops from hub to hub; every fifth hop is a delayed post.
  void PostHop(int chain, int hop, int hub) {
    Task task = BindLambda([this, chain, hop, hub] {
      Record(chain * kHops + hop);
      if (hop + 1 < kHops)
        PostHop(chain, hop + 1, (hub + 1) % kHubs);
    });
    if (hop % 5 == 4) {
      hubs_[hub]->PostDelayedTask(std::move(task), 500);
    } else {
      hubs_[hub]->PostTask(std::move(task));
    }
  }

  void OnIOCompleted(void* context, std::uint32_t bytes, std::uint32_t) override {
    Record(static_cast<int>(reinterpret_cast<std::intptr_t>(context)) + static_cast<int>(bytes));
  }

  std::vector<std::atomic<int>> runs_;
  std::atomic<int> total_{0};
  WaitableEvent all_done_;
  MessageLoop* hubs_[kHubs] = {};
};

TEST_F(RuntimeStressTest, EveryTaskRunsExactlyOnceWhileThreadsStartAndStop) {
  std::vector<std::unique_ptr<Thread>> hub_threads;
  for (int h = 0; h < kHubs; ++h) {
    hub_threads.push_back(std::make_unique<Thread>("hub"));
    Thread::Options options;
    options.type = h == kHubs - 1 ? MessageLoop::Type::kIO : MessageLoop::Type::kDefault;
    ASSERT_TRUE(hub_threads.back()->StartWithOptions(options));
    hubs_[h] = hub_threads.back()->message_loop();
  }
  MessagePumpForIO* io_pump = hubs_[kHubs - 1]->io_pump();

  std::vector<std::thread> drivers;
  for (int s = 0; s < kSeeders; ++s) {
    drivers.emplace_back([this, s] {
      for (int c = 0; c < kChainsPerSeeder; ++c)
        PostHop(s * kChainsPerSeeder + c, 0, c % kHubs);
    });
  }
  for (int c = 0; c < kChurners; ++c) {
    drivers.emplace_back([this, c, io_pump] {
      for (int round = 0; round < kRounds; ++round) {
        Thread worker("short_lived");
        Thread::Options options;
        options.type = round % 2 ? MessageLoop::Type::kIO : MessageLoop::Type::kDefault;
        ASSERT_TRUE(worker.StartWithOptions(options));
        const int base_id = kChainRuns + ((c * kRounds + round) * kTasksPerRound) * 3;
        for (int i = 0; i < kTasksPerRound; ++i) {
          const int id = base_id + i * 3;
          worker.message_loop()->PostTask(BindLambda([this, id, io_pump] {
            Record(id);
            hubs_[id % (kHubs - 1)]->PostTask(BindLambda([this, id] { Record(id + 1); }));
            // The context carries the id, the byte count the offset within the task's three.
            EXPECT_TRUE(
                io_pump->PostCompletion(this, reinterpret_cast<void*>(static_cast<std::intptr_t>(id)), 2, 0));
          }));
        }
        worker.Stop();  // Everything posted to it has run by now.
      }
    });
  }
  for (std::thread& driver : drivers)
    driver.join();
  ASSERT_TRUE(test::WaitWithWatchdog(all_done_))
      << "only " << total_.load() << " of " << kTotalRuns << " ran";
  for (auto& hub : hub_threads)
    hub->Stop();

  EXPECT_EQ(total_.load(), kTotalRuns);
  int wrong = 0;
  for (int id = 0; id < kTotalRuns; ++id) {
    if (runs_[id].load() != 1 && ++wrong <= 5)
      ADD_FAILURE() << "work " << id << " ran " << runs_[id].load() << " times";
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace base
