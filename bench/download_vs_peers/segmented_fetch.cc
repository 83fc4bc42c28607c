/*
 * Fetches one URL into a local file as four byte ranges at once, for the download benchmark's
 * child process. RunSegmentedFetch first creates the file at full length, then starts UI and IO
 * message loops and registers them as the thread loops. It starts four fetchers from the UI loop,
 * all sharing one Segments delegate, and blocks on the delegate until all four report completion.
 * The loops are stopped and unregistered before it returns 0, or 1 on any failure.
 */
#include "segmented_fetch.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/ref_counted.h"
#include "base/thread.h"
#include "base/thread_loops.h"
#include "net/url_fetcher.h"
#include "platform/file.h"
#include "platform/path_translation.h"

namespace bench {

namespace {

// Counts fetcher completions, which arrive on a loop thread, under a mutex. Wait blocks the
// calling thread until the count is reached.
class Segments : public net::URLFetcher::URLFetcherDelegate {
 public:
  void OnURLFetchComplete(net::URLFetcher* source) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (!source->succeeded())
      ++failed_;
    // Wakes Wait, which rechecks done_ under the same mutex.
    changed_.notify_all();
  }
  // Returns the number of failed segments once all `count` have ended.
  int Wait(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_ >= count; });
    return failed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int done_ = 0;
  int failed_ = 0;
};

}  // namespace

int RunSegmentedFetch(const std::string& url, const std::string& path, uint64_t size) {
  const std::wstring windows_path = platform::HostToWindowsPath(path);
  {
    // The package file is created at its full length first, as the installer does.
    platform::File file;
    if (!file.Open(windows_path, platform::FileAccess::kWrite, platform::FileShare::kReadWrite,
                   platform::CreateDisposition::kCreateAlways) ||
        !file.SetLength(static_cast<int64_t>(size)) || !file.Close()) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      return 1;
    }
  }
  base::Thread ui("ui_thread");
  base::Thread io("io_thread");
  base::Thread::Options ui_options;
  ui_options.type = base::MessageLoop::Type::kUI;
  base::Thread::Options io_options;
  io_options.type = base::MessageLoop::Type::kIO;
  if (!ui.StartWithOptions(ui_options) || !io.StartWithOptions(io_options)) {
    std::fprintf(stderr, "cannot start the loops\n");
    return 1;
  }
  base::SetThreadLoop(base::kUiThread, ui.message_loop());
  base::SetThreadLoop(base::kIoThread, io.message_loop());

  Segments delegate;
  std::vector<scoped_refptr<net::URLFetcher>> fetchers;
  // Example: size 10 gives quarter 2 and ranges 0/2, 2/4, 4/6 and 6/10, because the last range
  // takes the remainder.
  const uint64_t quarter = size / 4;
  for (uint64_t i = 0; i < 4; ++i) {
    const uint64_t start = i * quarter;
    const uint64_t end = i == 3 ? size : start + quarter;
    auto fetcher =
        base::MakeRefCounted<net::URLFetcher>(net::FetchParams(url, windows_path, start, end), &delegate);
    fetcher->set_progress_base(start);
    fetchers.push_back(fetcher);
  }
  // The lambda captures fetchers by reference; it stays valid because this function blocks in Wait
  // below until every fetcher has completed.
  ui.message_loop()->PostTask(base::BindLambda([&fetchers] {
    for (auto& fetcher : fetchers)
      fetcher->Start();
  }));
  const int failed = delegate.Wait(4);
  io.Stop();
  ui.Stop();
  base::SetThreadLoop(base::kUiThread, nullptr);
  base::SetThreadLoop(base::kIoThread, nullptr);
  if (failed) {
    std::fprintf(stderr, "%d segment(s) failed\n", failed);
    return 1;
  }
  return 0;
}

}  // namespace bench
