// Task posting, side by side with boost::asio::io_context doing the same work in the same run:
//   throughput - one producer thread posts N small tasks to one loop running on another thread;
//                the figure is tasks per second from the first post to the last task run.
//   latency    - two loops on two threads bounce a task back and forth; the figure is the time of
//                one round trip (two cross-thread posts, two wake-ups).
// The four benchmarks run in interleaved rounds (ours, asio, ours, asio...) so that a busy machine
// disturbs both sides alike; after the table it prints the median figure of each side and the
// ratios ours / asio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/waitable_event.h"

namespace {

constexpr int kTasksPerBatch = 100000;
constexpr int kRoundTripsPerBatch = 20000;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

// One figure per round of each benchmark.
struct Figures {
  std::vector<double> our_tasks_per_second;
  std::vector<double> asio_tasks_per_second;
  std::vector<double> our_round_trip_us;
  std::vector<double> asio_round_trip_us;
} g_figures;

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// --- throughput ---------------------------------------------------------------------------------

// Posts batches of kTasksPerBatch small tasks through `post` (which queues a callable on the consumer
// thread) and returns the tasks per second over all batches. `done` belongs to the caller so that it
// outlives the consumer thread that signals it.
template <typename Post>
double PostBatches(benchmark::State& state, base::WaitableEvent* done, Post post) {
  int ran = 0;  // Consumer thread only.
  Clock::duration total{};
  for (auto _ : state) {
    ran = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kTasksPerBatch; ++i) {
      post([&ran, done] {
        if (++ran == kTasksPerBatch)
          done->Signal();
      });
    }
    done->Wait();
    total += Clock::now() - start;
  }
  state.SetItemsProcessed(state.iterations() * kTasksPerBatch);
  return static_cast<double>(state.iterations()) * kTasksPerBatch / Seconds(total);
}

void BM_Throughput_Corvane(benchmark::State& state) {
  base::Thread consumer("consumer");
  if (!consumer.Start()) {
    state.SkipWithError("consumer thread did not start");
    return;
  }
  base::MessageLoop* loop = consumer.message_loop();
  base::WaitableEvent done(base::WaitableEvent::ResetPolicy::kAutomatic,
                           base::WaitableEvent::InitialState::kNotSignaled);
  const double tasks_per_second =
      PostBatches(state, &done, [loop](auto task) { loop->PostTask(base::BindLambda(std::move(task))); });
  consumer.Stop();
  g_figures.our_tasks_per_second.push_back(tasks_per_second);
}

void BM_Throughput_Asio(benchmark::State& state) {
  boost::asio::io_context context(1);
  auto work = boost::asio::make_work_guard(context);
  std::thread consumer([&context] { context.run(); });
  base::WaitableEvent done(base::WaitableEvent::ResetPolicy::kAutomatic,
                           base::WaitableEvent::InitialState::kNotSignaled);
  const double tasks_per_second =
      PostBatches(state, &done, [&context](auto task) { boost::asio::post(context, std::move(task)); });
  work.reset();
  consumer.join();
  g_figures.asio_tasks_per_second.push_back(tasks_per_second);
}

// --- latency ------------------------------------------------------------------------------------

// Bounces between two loops; `remaining` is touched only on loop A's thread.
class CorvanePingPong {
 public:
  CorvanePingPong(base::MessageLoop* a, base::MessageLoop* b) : a_(a), b_(b) {}

  void Run(int round_trips) {
    remaining_ = round_trips;
    a_->PostTask(base::BindLambda([this] { Ping(); }));
    done_.Wait();
  }

 private:
  void Ping() {
    if (remaining_-- == 0) {
      done_.Signal();
      return;
    }
    b_->PostTask(base::BindLambda([this] { Pong(); }));
  }
  void Pong() {
    a_->PostTask(base::BindLambda([this] { Ping(); }));
  }

  base::MessageLoop* a_;
  base::MessageLoop* b_;
  int remaining_ = 0;
  base::WaitableEvent done_{base::WaitableEvent::ResetPolicy::kAutomatic,
                            base::WaitableEvent::InitialState::kNotSignaled};
};

void BM_Latency_Corvane(benchmark::State& state) {
  base::Thread thread_a("ping");
  base::Thread thread_b("pong");
  if (!thread_a.Start() || !thread_b.Start()) {
    state.SkipWithError("ping-pong threads did not start");
    return;
  }
  CorvanePingPong ping_pong(thread_a.message_loop(), thread_b.message_loop());
  Clock::duration total{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ping_pong.Run(kRoundTripsPerBatch);
    total += Clock::now() - start;
  }
  thread_a.Stop();
  thread_b.Stop();
  state.SetItemsProcessed(state.iterations() * kRoundTripsPerBatch);
  g_figures.our_round_trip_us.push_back(Seconds(total) * 1e6 /
                                        (static_cast<double>(state.iterations()) * kRoundTripsPerBatch));
}

class AsioPingPong {
 public:
  AsioPingPong(boost::asio::io_context* a, boost::asio::io_context* b) : a_(a), b_(b) {}

  void Run(int round_trips) {
    remaining_ = round_trips;
    boost::asio::post(*a_, [this] { Ping(); });
    done_.Wait();
  }

 private:
  void Ping() {
    if (remaining_-- == 0) {
      done_.Signal();
      return;
    }
    boost::asio::post(*b_, [this] { Pong(); });
  }
  void Pong() {
    boost::asio::post(*a_, [this] { Ping(); });
  }

  boost::asio::io_context* a_;
  boost::asio::io_context* b_;
  int remaining_ = 0;
  base::WaitableEvent done_{base::WaitableEvent::ResetPolicy::kAutomatic,
                            base::WaitableEvent::InitialState::kNotSignaled};
};

void BM_Latency_Asio(benchmark::State& state) {
  boost::asio::io_context context_a(1);
  boost::asio::io_context context_b(1);
  auto work_a = boost::asio::make_work_guard(context_a);
  auto work_b = boost::asio::make_work_guard(context_b);
  std::thread thread_a([&context_a] { context_a.run(); });
  std::thread thread_b([&context_b] { context_b.run(); });
  AsioPingPong ping_pong(&context_a, &context_b);
  Clock::duration total{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ping_pong.Run(kRoundTripsPerBatch);
    total += Clock::now() - start;
  }
  work_a.reset();
  work_b.reset();
  thread_a.join();
  thread_b.join();
  state.SetItemsProcessed(state.iterations() * kRoundTripsPerBatch);
  g_figures.asio_round_trip_us.push_back(Seconds(total) * 1e6 /
                                         (static_cast<double>(state.iterations()) * kRoundTripsPerBatch));
}

void RegisterRounds() {
  using Function = void (*)(benchmark::State&);
  const std::pair<const char*, Function> benchmarks[] = {
      {"throughput/corvane", &BM_Throughput_Corvane},
      {"throughput/asio", &BM_Throughput_Asio},
      {"latency/corvane", &BM_Latency_Corvane},
      {"latency/asio", &BM_Latency_Asio},
  };
  for (int round = 1; round <= kRounds; ++round) {
    for (const auto& [name, function] : benchmarks) {
      const std::string full_name = std::string(name) + "/round:" + std::to_string(round);
      benchmark::RegisterBenchmark(full_name.c_str(), function)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
    }
  }
}

void PrintRatio(const char* name, double ours, double asio) {
  if (ours > 0 && asio > 0) {
    std::printf("%s: %.3f\n", name, ours / asio);
  } else {
    std::printf("%s: n/a (both benchmarks must run)\n", name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterRounds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double our_throughput = Median(g_figures.our_tasks_per_second);
  const double asio_throughput = Median(g_figures.asio_tasks_per_second);
  const double our_latency = Median(g_figures.our_round_trip_us);
  const double asio_latency = Median(g_figures.asio_round_trip_us);
  std::printf("\nmedians of %d rounds\n", kRounds);
  std::printf("throughput corvane: %.0f tasks/s\n", our_throughput);
  std::printf("throughput asio:    %.0f tasks/s\n", asio_throughput);
  std::printf("latency corvane:    %.2f us per round trip\n", our_latency);
  std::printf("latency asio:       %.2f us per round trip\n", asio_latency);
  PrintRatio("throughput_ratio_vs_asio", our_throughput, asio_throughput);
  PrintRatio("latency_ratio_vs_asio", our_latency, asio_latency);
  return 0;
}
