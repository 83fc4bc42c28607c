// net::URLFetcher: one HTTP transfer of one of six kinds (FetchKind), started from the UI thread,
// carried out on a transfer thread of the engine's own pool, handed to the "io_thread" through its
// loop's completion queue, and reported to the delegate on the UI thread.
//
//   scoped_refptr<net::URLFetcher> f =
//       base::MakeRefCounted<net::URLFetcher>(net::FetchParams(url, path, start, end), this);
//   f->set_progress_base(start);
//   f->Start();
//   ...  // later, on the UI thread: OnURLFetchComplete(f), which reads succeeded(), error_kind()...
//
// Lifetime: reference-counted. The owner holds one reference; a running transfer holds two more
// (one for the transfer routine, one for its completion) and every posted task one, so the fetcher
// outlives everything in flight. A fetcher may be started again once a run has ended; the error
// kind and the range-supported flag carry over between runs.
//
// Threads: construction, Start, Cancel, the setters and the delegate calls on the UI thread (the
// loop in slot kUiThread); StartOnIOThread, OnIOCompleted and WillDestroyCurrentMessageLoop on the
// "io_thread" (slot kIoThread), which must exist when the fetcher is created; the transfer on a pool
// thread, which touches only the transfer fields and posts everything else as tasks.
//
// Failure: every run that was not cancelled ends in exactly one OnURLFetchComplete; succeeded() is
// false and error_kind() tells why. A cancelled run reports nothing to anybody.
#ifndef NET_URL_FETCHER_H_
#define NET_URL_FETCHER_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "base/message_loop.h"
#include "base/message_pump_io.h"
#include "base/ref_counted.h"
#include "base/waitable_event.h"
#include "net/fetch_params.h"

namespace net {

class URLFetcher : public base::MessagePumpForIO::IOHandler,
                   public base::MessageLoop::DestructionObserver,
                   public base::RefCountedThreadSafe<URLFetcher> {
 public:
  class URLFetcherDelegate {
   public:
    // The run has ended; read the result from `source`.
    virtual void OnURLFetchComplete(URLFetcher* source) = 0;
    // A share of the transfer is done (whole-file and range kinds).
    virtual void OnURLFetchProgress(URLFetcher* source, float fraction);
    virtual ~URLFetcherDelegate();
  };

  // Limits of the transfer routines.
  static constexpr size_t kMemoryChunkSize = 1024;           // kFetchToMemory: a zero byte ends its chunk.
  static constexpr size_t kMaxMemoryBody = 8 * 1024 * 1024;  // kFetchToMemory: larger answers fail.
  static constexpr size_t kWholeFileReadSize = 8192;
  // The largest piece libcurl hands a range fetch at once. Far above a 16 KiB read: each piece costs
  // a poll and a receive, and at loopback speed those calls, not the copying, were what a small
  // piece made the transfer pay for. Bytes past the range end are still never written.
  static constexpr size_t kRangeReadSize = 256 * 1024;
  static constexpr uint64_t kRangeProgressStep = 276481;
  static constexpr uint64_t kWholeFileProgressStep = 512001;

  URLFetcher(const FetchParams& params, URLFetcherDelegate* delegate);

  // UI thread. Posts the start to the "io_thread"; the owner may first change the url, file path,
  // range and progress base.
  void Start();
  // UI thread. Detaches the delegate and asks the transfer to stop at its next read. Nothing is
  // reported for the current run afterwards.
  void Cancel();

  // UI thread, before Start.
  void set_url(std::string url) { url_ = std::move(url); }
  void set_file_path(std::wstring path) { file_path_ = std::move(path); }
  void set_range_start(uint64_t start) { range_start_ = start; }
  void set_range_end(uint64_t end) { range_end_ = end; }
  void set_progress_base(uint64_t base) { progress_base_ = base; }
  // kFetchPost: the server (host name, port 80), the object (path) and the body.
  void set_post_data(std::wstring server, std::wstring object, std::string body);

  // Results, read by the delegate during OnURLFetchComplete (UI thread).
  bool succeeded() const { return succeeded_; }
  FetchError error_kind() const { return error_kind_; }
  const std::string& response() const { return response_; }
  uint64_t current_position() const { return current_position_; }
  uint64_t range_start() const { return range_start_; }
  uint64_t range_end() const { return range_end_; }
  uint64_t progress_base() const { return progress_base_; }
  int64_t content_length() const { return content_length_; }
  bool range_supported() const { return range_supported_; }
  float progress() const { return progress_; }
  FetchKind kind() const { return kind_; }
  const std::string& url() const { return url_; }
  const std::wstring& file_path() const { return file_path_; }
  URLFetcherDelegate* delegate() const { return delegate_.load(std::memory_order_acquire); }

  // base::MessagePumpForIO::IOHandler ("io_thread").
  void OnIOCompleted(void* context, uint32_t bytes_transferred, uint32_t error) override;
  // base::MessageLoop::DestructionObserver ("io_thread" ending while a transfer runs).
  void WillDestroyCurrentMessageLoop() override;

 private:
  friend class base::RefCountedThreadSafe<URLFetcher>;
  ~URLFetcher() override;

  // The completion record queued for the "io_thread": its address is the completion's context.
  struct CompletionContext {
    URLFetcher* handler = nullptr;
  };

  void StartOnIOThread();
  void TransferRoutine();
  void OnCompleteToDelegate();
  void OnProgressToDelegate(float fraction);
  void PostToUI(base::Task task);
  void ReportProgress(float fraction);

  // The kinds; each returns the run's success and sets error_kind_.
  bool FetchToMemory();
  bool FetchWholeFile();
  bool FetchRange();
  bool FetchProbe();
  bool FetchRangeTest();
  bool FetchPost();

  std::wstring file_path_;
  std::string response_;
  std::string url_;
  base::MessageLoop* io_loop_ = nullptr;       // Not owned; the "io_thread" loop at construction.
  base::MessagePumpForIO* io_pump_ = nullptr;  // Not owned; its completion queue.
  CompletionContext completion_context_;
  std::atomic<URLFetcherDelegate*> delegate_;  // Not owned; null once cancelled.
  bool succeeded_ = false;
  FetchKind kind_;
  std::atomic<bool> cancelled_{false};
  base::WaitableEvent done_event_;
  float progress_ = 0.0f;
  bool range_supported_ = true;
  FetchError error_kind_ = FetchError::kFetchErrNone;
  uint64_t range_start_ = 0;
  uint64_t current_position_ = 0;
  uint64_t range_end_ = 0;
  int64_t content_length_ = 0;
  uint64_t progress_base_ = 0;
  std::wstring post_server_;
  std::wstring post_object_;
  std::string post_body_;
  bool observing_io_loop_ = false;  // "io_thread" only.
};

}  // namespace net

#endif  // NET_URL_FETCHER_H_
