// PackageDownload: finds the package (the download-information query and the range test), then
// fetches it with four range segments that resume from their break points, falls back to one
// libcurl connection when a segment keeps failing, checks the digest and hands the package to the
// workflow. The main window owns one and is its DownloadWindow.
//
//   auto download = base::MakeRefCounted<net::PackageDownload>(window, net::PackageDownload::Options());
//   file_loop->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download.get())));
//   ...  // Install clicked, on the UI thread:
//   download->StartDownload();
//
// Threads: PreparePackage, PreallocateOnFileThread, VerifyOnFileThread, DownloadSingleConnection
// and OnLibcurlProgress run on the "file_thread" and touch only their arguments, the run settings'
// package fields that the UI thread no longer changes meanwhile, and the single-connection progress
// record; everything else runs on the UI thread, including every delegate call. The fetch requests
// need the "io_thread" loop when they are created. Tasks hold counted references to this object.
//
// Failures reach the user through DownloadWindow::ShowPromptAndClose; none is returned.
#ifndef NET_DOWNLOAD_PACKAGE_DOWNLOAD_H_
#define NET_DOWNLOAD_PACKAGE_DOWNLOAD_H_

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/ref_counted.h"
#include "net/break_point_fetch.h"
#include "net/download/download_info_answer.h"
#include "net/download/download_window.h"
#include "net/download/package_files.h"
#include "net/download/segment_layout.h"
#include "net/fetch_delegates.h"
#include "net/fetch_url.h"
#include "net/test_break_point.h"

namespace net {

class PackageDownload : public base::RefCountedThreadSafe<PackageDownload>,
                        public FetchURLDelegate,
                        public TestBreakPointDelegate,
                        public BreakPointFetchDelegate,
                        public CLibcurlCallback {
 public:
  static constexpr int64_t kInfoRetryDelayUs = 1000000;
  static constexpr int64_t kModePollDelayUs = 200000;
  // A segment is retried this often from its break point; the next failure gives up on ranges.
  static constexpr int32_t kSegmentRetries = 20;
  // One progress report in this many updates the display.
  static constexpr int32_t kProgressThinning = 4;
  // Single connection: progress goes to the UI thread after more than this many new bytes.
  static constexpr double kSingleProgressStep = 1009455.0;
  // The share of the progress bar the download fills.
  static constexpr float kDownloadBarShare = 0.8f;

  struct Options {
    std::string info_prefix = kInfoServicePrefix;
    int64_t info_retry_delay_us = kInfoRetryDelayUs;
    // Delay before a failed segment continues, in microseconds; default a random 0.5 to 2 s.
    std::function<int64_t()> segment_retry_delay_us;
    // Low-speed time of the single connection; 0 keeps its default.
    long single_low_speed_seconds = 0;
  };

  // `window` is not owned; it stays valid until Shutdown.
  PackageDownload(DownloadWindow* window, Options options);
  PackageDownload(const PackageDownload&) = delete;
  PackageDownload& operator=(const PackageDownload&) = delete;

  // "file_thread": builds the package folder and path, registers their removal as an exit task of
  // the "file_thread" loop and posts StartInfoQuery to the UI loop.
  void PreparePackage();
  // UI thread: asks the information service, or goes to the range test when "-url:" and "-size:"
  // gave the package.
  void StartInfoQuery();
  void RetryInfoQuery();
  // UI thread: waits until the range test has decided, then pre-sizes the file and starts the
  // four segments.
  void StartDownload();
  // UI thread: the user quits during the download: every fetch is cancelled, a single-connection
  // transfer stops, and the package folder goes when the UI loop ends.
  void DownLoadingAUserQuit();
  // UI thread: the window is going away: every fetch is cancelled and released, the single
  // connection stops and the window is let go, so that tasks still in flight touch nothing of it.
  // Call it before the window is destroyed; the requests then also end on the UI thread.
  void Shutdown();
  // UI thread: a modal prompt on the window has closed; a package completed meanwhile is taken up.
  void OnPromptClosed();

  // FetchURLDelegate, TestBreakPointDelegate, BreakPointFetchDelegate (UI thread).
  void OnFetchURLComplete(std::string body) override;
  void OnRangeTestComplete(bool succeeded, const RangeTestResult* result) override;
  void OnSegmentComplete(bool succeeded, const SegmentResult* result, CBreakPointFetch* request) override;
  void OnSegmentProgress(float fraction) override;
  // CLibcurlCallback ("file_thread").
  void OnLibcurlProgress(int32_t user_value, double total, double received) override;

  // State, for the workflow and tests (UI thread).
  int32_t download_mode() const { return download_mode_; }
  bool switched_to_single() const { return switched_to_single_; }
  bool download_finished() const { return download_finished_; }
  const std::wstring& package_dir() const { return package_dir_; }
  const std::wstring& service_language() const { return service_language_; }
  CBreakPointFetch* segment(int index) const { return segments_[index].get(); }

 private:
  friend class base::RefCountedThreadSafe<PackageDownload>;
  virtual ~PackageDownload();

  bool Closing() const;
  void OnPackagePrepared(std::wstring package_dir, std::wstring package_path);
  void StartRangeTest();
  void PreallocateOnFileThread(std::wstring path, uint64_t size, bool size_valid);
  void StartSegments(bool ok);
  void RetrySegment(int index, uint64_t start, uint64_t end, uint64_t base);
  void SwitchToSingleConnection();
  void DownloadSingleConnection(std::string url, std::wstring path, uint64_t size);
  void OnSingleConnectionProgress(float fraction);
  void OnSingleConnectionDone(bool ok);
  void FinishDownload();
  void VerifyOnFileThread(std::wstring path, PackageDigests expected);
  void OnPackageVerified(bool ok);
  void CompleteDownload();
  void FailWithPrompt(const std::string& fail_type, const std::string& prompt_key);
  void CancelAllFetches();
  int IndexOf(const CBreakPointFetch* request) const;

  // Not owned; null after Shutdown, which the window calls before it goes away. UI thread.
  DownloadWindow* window_;
  const Options options_;

  // UI thread.
  std::unique_ptr<CFetchUrl> info_fetch_;
  std::unique_ptr<CTestBreakPoint> range_test_;
  std::array<std::unique_ptr<CBreakPointFetch>, kSegmentCount> segments_;
  int32_t download_mode_ = 0;
  float segment_progress_total_ = 0.0f;
  int32_t progress_counter_ = 1;
  uint64_t package_size_ = 0;
  bool download_started_ = false;
  bool switched_to_single_ = false;
  bool download_finished_ = false;
  bool completion_waits_for_prompt_ = false;
  bool failed_ = false;
  std::wstring package_dir_;
  std::wstring service_language_;

  // Read by the single connection on the "file_thread".
  std::atomic<bool> stop_single_{false};
  // "file_thread" only.
  double last_reported_received_ = 0.0;
};

}  // namespace net

#endif  // NET_DOWNLOAD_PACKAGE_DOWNLOAD_H_
