// Test support: a URLFetcherDelegate that records what reaches it on the UI thread and lets the
// test thread wait for a completion.
#ifndef TESTS_NET_RECORDING_DELEGATE_H_
#define TESTS_NET_RECORDING_DELEGATE_H_

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/thread_loops.h"
#include "net/url_fetcher.h"

namespace net_test {

// A snapshot of the fetcher taken inside the completion callback; the defaults are what last()
// returns when nothing has completed yet.
struct Completion {
  bool succeeded = false;
  net::FetchError error_kind = net::FetchError::kFetchErrNone;
  std::string response;
  uint64_t current_position = 0;
  int64_t content_length = 0;
  bool range_supported = true;
  bool on_ui_thread = false;
};

class RecordingDelegate : public net::URLFetcher::URLFetcherDelegate {
 public:
  // Every field is read from source during the callback, before the lock is taken; on_ui_thread
  // compares the current loop with the UI entry of the loop table.
  void OnURLFetchComplete(net::URLFetcher* source) override {
    Completion c;
    c.succeeded = source->succeeded();
    c.error_kind = source->error_kind();
    c.response = source->response();
    c.current_position = source->current_position();
    c.content_length = source->content_length();
    c.range_supported = source->range_supported();
    c.on_ui_thread = base::MessageLoop::current() == base::GetThreadLoop(base::kUiThread);
    std::lock_guard<std::mutex> lock(mutex_);
    completions_.push_back(c);
    changed_.notify_all();
  }
  // Progress fractions are kept in arrival order and wake no waiter; only completions do.
  void OnURLFetchProgress(net::URLFetcher*, float fraction) override {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.push_back(fraction);
  }

  // Waits up to 60 s for the `count`th completion. False when it did not come.
  bool WaitForCompletions(size_t count = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return completions_.size() >= count; });
  }
  // Returns a copy, so the test thread can inspect it after the lock is released.
  std::vector<Completion> completions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return completions_;
  }
  Completion last() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no completion yet this is a default Completion: succeeded false, range_supported true.
    return completions_.empty() ? Completion() : completions_.back();
  }
  std::vector<float> progress() {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Completion> completions_;
  std::vector<float> progress_;
};

}  // namespace net_test

#endif  // TESTS_NET_RECORDING_DELEGATE_H_
