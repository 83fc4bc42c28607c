/*
 * Drives one package download on the UI thread and hands blocking file work to the "file_thread".
 * The path runs from PreparePackage through the info query (skipped when the run settings already
 * hold a package address and size) and the range test, then pre-sizing, then kSegmentCount ranged
 * segments with retries. The fallback is one libcurl connection, and an optional digest check
 * follows before completion or a single failure prompt. Handlers share `failed_`,
 * `switched_to_single_` and `download_finished_` and the app's run settings. Each posted task
 * rechecks Closing() because Shutdown may have run in between.
 */
#include "net/download/package_download.h"

#include <ctime>
#include <random>
#include <utility>

#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "net/download/curl_file_fetcher.h"
#include "net/download/package_files.h"
#include "net/net_log.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace net {

namespace {

// The retry delay of a failed segment: a random 500 to 1999 ms, so that four segments failing
// together do not hit the server again in the same instant.
int64_t RandomSegmentRetryDelayUs() {
  // Seeded once per thread, so successive delays on one thread differ.
  thread_local std::mt19937 generator{std::random_device{}()};
  // 0 to 1999; values under 500 are lifted by 500, so 137 becomes 637 and 500 to 999 come up twice
  // as often as 1000 to 1999.
  int64_t ms = static_cast<int64_t>(generator() % 2000);
  if (ms < 500)
    ms += 500;
  // Milliseconds to the microseconds that PostDelayedTask takes here.
  return ms * 1000;
}

// A thread whose loop is gone gets nothing: the task is dropped.
void PostToThread(int index, base::Task task) {
  if (base::MessageLoop* loop = base::GetThreadLoop(index))
    loop->PostTask(std::move(task));
}

}  // namespace

PackageDownload::PackageDownload(DownloadWindow* window, Options options)
    : window_(window), options_(std::move(options)) {}

PackageDownload::~PackageDownload() = default;

// Every UI-thread handler asks this first: after Shutdown there is no window to report to.
bool PackageDownload::Closing() const {
  return !window_ || window_->IsClosing();
}

void PackageDownload::PreparePackage() {
  PackageLocation location;
  // The current time in seconds goes to PreparePackageLocation. A failure is only logged, and the
  // path is still handed on.
  if (!PreparePackageLocation(static_cast<int64_t>(std::time(nullptr)), &location)) {
    // The file cannot be created there either; pre-sizing it fails and says so to the user.
    NetLog(__FILE__, __LINE__, false, "create package folder failed:%s",
           platform::WideToAnsi(location.package_dir).c_str());
  }
  // The package never outlives the run: the "file_thread" loop ends when the installer ends.
  base::MessageLoop::current()->PostExitTask(
      base::BindFunction(&CleanupPackage, location.package_dir, location.package_path));
  // The paths travel by value in the bound task; the UI thread is the only one to store them.
  PostToThread(base::kUiThread, base::Bind(&PackageDownload::OnPackagePrepared, base::Retained(this),
                                           location.package_dir, location.package_path));
}

void PackageDownload::OnPackagePrepared(std::wstring package_dir, std::wstring package_path) {
  package_dir_ = std::move(package_dir);
  // StartDownload, the segments and the single connection all read the path from the run settings.
  app::GetRunSettings().package_path = std::move(package_path);
  StartInfoQuery();
}

void PackageDownload::StartInfoQuery() {
  app::RunSettings& settings = app::GetRunSettings();
  NetLog(__FILE__, __LINE__, true, "start to query json");
  // A package address and size already in the settings skip the service.
  if (!settings.package_url.empty() && !settings.package_size.empty()) {
    NetLog(__FILE__, __LINE__, false, "has download param.");
    StartRangeTest();
    return;
  }
  settings.info_url = BuildInfoAddress(options_.info_prefix, settings.channel, settings.player_version,
                                       platform::WideToAnsi(settings.language_key));
  // `info_fetch_` outlives the request so that RetryInfoQuery can reuse it and CancelAllFetches
  // can stop it.
  info_fetch_ = std::make_unique<CFetchUrl>(this, settings.info_url);
  info_fetch_->fetcher()->Start();
  NetLog(__FILE__, __LINE__, true, "test URL:%s", settings.info_url.c_str());
}

void PackageDownload::RetryInfoQuery() {
  // A null `info_fetch_` means Shutdown has run.
  if (Closing() || !info_fetch_)
    return;
  app::RunSettings& settings = app::GetRunSettings();
  settings.info_url = BuildInfoAddress(options_.info_prefix, settings.channel, settings.player_version,
                                       platform::WideToAnsi(settings.language_key));
  // The address is rebuilt from the current settings, and the existing CFetchUrl gets a fresh
  // fetcher.
  info_fetch_->ReplaceFetcher(FetchParams(settings.info_url))->Start();
}

void PackageDownload::OnFetchURLComplete(std::string body) {
  if (Closing())
    return;
  app::RunSettings& settings = app::GetRunSettings();
  // Checked again on the answer: a package already in the settings wins over whatever the service
  // sent.
  if (!settings.package_url.empty() && !settings.package_size.empty()) {
    NetLog(__FILE__, __LINE__, false, "has download param.");
    StartRangeTest();
    return;
  }
  if (body.empty()) {
    // The service is down or unreachable for now: ask again every second until the window closes.
    NetLog(__FILE__, __LINE__, false, "Query Json Failed");
    // The failed fetch is cancelled before the retry is queued, `info_retry_delay_us` later.
    info_fetch_->CancelFetch();
    base::MessageLoop::current()->PostDelayedTask(
        base::Bind(&PackageDownload::RetryInfoQuery, base::Retained(this)), options_.info_retry_delay_us);
    return;
  }
  NetLog(__FILE__, __LINE__, true, "%s", body.c_str());

  const DownloadInfoAnswer answer = ParseDownloadInfoAnswer(body);
  switch (answer.outcome) {
    case InfoOutcome::kMalformed:
      NetLog(__FILE__, __LINE__, false, "request download info failed.");
      FailWithPrompt(kFailTypeServerError, "ServiceError");
      return;
    case InfoOutcome::kCodeNotZero:
      // The service refused to name a package; without one the run cannot go on, so the user is
      // told instead of being left with a window that never downloads.
      NetLog(__FILE__, __LINE__, false, "request download info failed, code:%d", answer.code);
      FailWithPrompt(kFailTypeServerError, "ServiceError");
      return;
    case InfoOutcome::kNoData:
      NetLog(__FILE__, __LINE__, false, "request download info failed and data is null.");
      FailWithPrompt(kFailTypeServerError, "pstrDownloaderUp");
      return;
    case InfoOutcome::kOk:
      break;
  }
  // Only a fileInfo object overwrites the package. Empty digests leave any earlier values in
  // place.
  if (answer.has_file_info) {
    // Stored as decimal text, for example 3221225472 as "3221225472", which ParsePackageSize reads
    // back later.
    settings.package_size = std::to_string(answer.size);
    settings.package_url = answer.url;
    if (!answer.md5.empty())
      settings.package_md5 = answer.md5;
    if (!answer.sha256.empty())
      settings.package_sha256 = answer.sha256;
  }
  if (!answer.language.empty())
    service_language_ = platform::Utf8ToWide(answer.language);
  if (settings.package_url.empty()) {
    // An answer without a package and no package from the command line: the range test would run
    // on an empty address and the Install step would wait for an address for ever, so the user is
    // told now, as for an answer without data.
    NetLog(__FILE__, __LINE__, false, "request download info failed and fileInfo is null.");
    FailWithPrompt(kFailTypeServerError, "ServiceError");
    return;
  }
  StartRangeTest();
}

void PackageDownload::StartRangeTest() {
  range_test_ = std::make_unique<CTestBreakPoint>(this, app::GetRunSettings().package_url);
  range_test_->fetcher()->Start();
}

void PackageDownload::OnRangeTestComplete(bool succeeded, const RangeTestResult* result) {
  if (Closing())
    return;
  // A server without ranges still gets the segmented attempt: its segments fail and the single
  // connection takes over.
  if (!succeeded || !result) {
    download_mode_ = 2;
    return;
  }
  app::RunSettings& settings = app::GetRunSettings();
  const std::optional<uint64_t> expected = ParsePackageSize(settings.package_size);
  // For example, size "1048576" with a content length of 1048576 passes. A negative (unknown)
  // content length never matches.
  if (expected && result->content_length >= 0 && *expected == static_cast<uint64_t>(result->content_length)) {
    NetLog(__FILE__, __LINE__, true, "Server supports multi-threaded download");
    download_mode_ = 2;
    return;
  }
  // In file-URL mode the server's length becomes the package size.
  if (settings.file_url_mode) {
    download_mode_ = 2;
    settings.package_size = std::to_string(result->content_length);
    return;
  }
  NetLog(__FILE__, __LINE__, true, "The server returned an error, the file size is not consistent");
  FailWithPrompt(kFailTypeServerError, "ServiceError");
}

void PackageDownload::StartDownload() {
  if (failed_ || Closing())
    return;
  // Mode 0 means the range test has not answered yet, so this polls every kModePollDelayUs. A
  // failure sets `failed_`, which ends the polling.
  if (download_mode_ == 0) {
    base::MessageLoop::current()->PostDelayedTask(
        base::Bind(&PackageDownload::StartDownload, base::Retained(this)), kModePollDelayUs);
    return;
  }
  if (download_started_)
    return;  // One package file, one set of segments per run.
  download_started_ = true;
  NetLog(__FILE__, __LINE__, false, "Start Multi thread Download");
  const app::RunSettings& settings = app::GetRunSettings();
  const std::optional<uint64_t> size = ParsePackageSize(settings.package_size);
  // An unreadable size becomes 0 with `size_valid` false, so pre-sizing is skipped and
  // StartSegments fails with a prompt.
  package_size_ = size.value_or(0);
  PostToThread(base::kFileThread, base::Bind(&PackageDownload::PreallocateOnFileThread, base::Retained(this),
                                             settings.package_path, package_size_, size.has_value()));
}

void PackageDownload::PreallocateOnFileThread(std::wstring path, uint64_t size, bool size_valid) {
  bool ok = false;
  if (size_valid) {
    NetLog(__FILE__, __LINE__, true, "install pack save path:%s", platform::WideToAnsi(path).c_str());
    // Runs on the "file_thread"; the result goes back to the UI thread either way.
    ok = PreallocatePackage(path, size);
  }
  PostToThread(base::kUiThread, base::Bind(&PackageDownload::StartSegments, base::Retained(this), ok));
}

void PackageDownload::StartSegments(bool ok) {
  if (Closing())
    return;
  if (!ok) {
    FailWithPrompt(kFailTypeServerError, "ServiceError");
    return;
  }
  const app::RunSettings& settings = app::GetRunSettings();
  const auto layout = SegmentLayout(package_size_);
  // All slots are filled before any segment starts.
  for (int i = 0; i < kSegmentCount; ++i) {
    segments_[i] = std::make_unique<CBreakPointFetch>(this, settings.package_url, settings.package_path,
                                                      layout[i].start, layout[i].end);
    segments_[i]->fetcher()->set_progress_base(layout[i].progress_base);
  }
  for (auto& segment : segments_)
    segment->fetcher()->Start();
}

void PackageDownload::OnSegmentProgress(float /*fraction*/) {
  if (Closing() || switched_to_single_)
    return;
  // Four segments report about every 270 KB each; one report in four is enough for the eye.
  const int32_t taken = progress_counter_++;
  if (taken % kProgressThinning != 0)
    return;
  progress_counter_ = 1;
  float sum = 0.0f;
  for (const auto& segment : segments_) {
    // Null slots (after Shutdown) add nothing.
    if (segment)
      sum += segment->progress();
  }
  segment_progress_total_ = sum;
  // The sum is scaled by kDownloadBarShare, so the download fills only its share of the bar.
  window_->SetDownloadProgress(kDownloadBarShare * sum);
  window_->SetDownloadSizeText(platform::Utf8ToWide(FormatSizeText(sum, package_size_)));
}

// Gives -1 for a request that no slot holds.
int PackageDownload::IndexOf(const CBreakPointFetch* request) const {
  for (int i = 0; i < kSegmentCount; ++i) {
    if (segments_[i].get() == request)
      return i;
  }
  return -1;
}

void PackageDownload::OnSegmentComplete(bool succeeded,
                                        const SegmentResult* result,
                                        CBreakPointFetch* request) {
  if (Closing() || switched_to_single_ || failed_)
    return;
  const int index = IndexOf(request);
  // Callbacks from requests no slot holds are ignored.
  if (index < 0 || !result)
    return;
  if (!succeeded) {
    NetLog(__FILE__, __LINE__, false, "HTTP download failed");
    // The count lives on the request, so it survives ReplaceFetcher. A segment whose count goes
    // past kSegmentRetries ends the segmented download for all segments.
    const int32_t failures = request->retry_count() + 1;
    request->set_retry_count(failures);
    if (failures <= kSegmentRetries) {
      // A test hook in the options replaces the random 500 to 1999 ms delay.
      const int64_t delay =
          options_.segment_retry_delay_us ? options_.segment_retry_delay_us() : RandomSegmentRetryDelayUs();
      base::MessageLoop::current()->PostDelayedTask(
          base::Bind(&PackageDownload::RetrySegment, base::Retained(this), index, result->current_position,
                     result->range_end, result->progress_base),
          delay);
      return;
    }
    NetLog(__FILE__, __LINE__, false, "download failed,try another!");
    SwitchToSingleConnection();
    return;
  }
  request->set_finished(true);
  // Each finished segment checks all slots; only the last one to finish reaches FinishDownload.
  for (const auto& segment : segments_) {
    if (!segment || !segment->finished()) {
      NetLog(__FILE__, __LINE__, false, "There is no download end of the film");
      return;
    }
  }
  NetLog(__FILE__, __LINE__, false, "File download successfully");
  FinishDownload();
}

void PackageDownload::RetrySegment(int index, uint64_t start, uint64_t end, uint64_t base) {
  // The state is rechecked because the retry was queued before any switch, failure or shutdown.
  if (Closing() || switched_to_single_ || failed_ || !segments_[index])
    return;
  const app::RunSettings& settings = app::GetRunSettings();
  // The bytes before the break point stay in the file; only the rest of the range is asked for.
  URLFetcher* fetcher =
      segments_[index]->ReplaceFetcher(FetchParams(settings.package_url, settings.package_path, start, end));
  fetcher->set_progress_base(base);
  fetcher->Start();
}

void PackageDownload::SwitchToSingleConnection() {
  // Set before cancelling, so late segment callbacks and progress return early.
  switched_to_single_ = true;
  // The other segments must not write into the file the single connection re-creates.
  for (auto& segment : segments_) {
    if (segment)
      segment->CancelFetch();
  }
  const app::RunSettings& settings = app::GetRunSettings();
  PostToThread(base::kFileThread, base::Bind(&PackageDownload::DownloadSingleConnection, base::Retained(this),
                                             settings.package_url, settings.package_path, package_size_));
}

// Runs on the "file_thread" and blocks it until the transfer ends; `stop_single_` ends it at the
// next progress report.
void PackageDownload::DownloadSingleConnection(std::string url, std::wstring path, uint64_t size) {
  CurlFileFetcher fetcher;
  fetcher.SetCallback(this, 0);
  fetcher.SetStopFlag(&stop_single_);
  // Only a positive option overrides the libcurl low-speed time.
  if (options_.single_low_speed_seconds > 0)
    fetcher.SetLowSpeedTimeForTesting(options_.single_low_speed_seconds);
  const bool ok = fetcher.Download(url, path, size);
  if (ok)
    NetLog(__FILE__, __LINE__, false, "Other type file download successfully");
  PostToThread(base::kUiThread,
               base::Bind(&PackageDownload::OnSingleConnectionDone, base::Retained(this), ok));
}

// Called on the "file_thread" from the libcurl progress callback; a total of 0 means the length is
// not known yet.
void PackageDownload::OnLibcurlProgress(int32_t /*user_value*/, double total, double received) {
  if (total == 0)
    return;
  // Posts only when more than kSingleProgressStep bytes have arrived since the last post.
  // `last_reported_received_` is touched only on this thread.
  if (received - last_reported_received_ > kSingleProgressStep) {
    PostToThread(base::kUiThread, base::Bind(&PackageDownload::OnSingleConnectionProgress,
                                             base::Retained(this), static_cast<float>(received / total)));
    last_reported_received_ = received;
  }
}

void PackageDownload::OnSingleConnectionProgress(float fraction) {
  if (Closing() || failed_)
    return;
  window_->SetDownloadProgress(kDownloadBarShare * fraction);
}

void PackageDownload::OnSingleConnectionDone(bool ok) {
  if (Closing())
    return;
  if (!ok) {
    // A failed single connection reports Net_ERROR, not Server_Error.
    FailWithPrompt(kFailTypeNetError, "ServiceError");
    return;
  }
  FinishDownload();
}

void PackageDownload::FinishDownload() {
  const app::RunSettings& settings = app::GetRunSettings();
  // Without a published digest the package is taken as it is.
  if (settings.package_md5.empty() && settings.package_sha256.empty()) {
    CompleteDownload();
    return;
  }
  // A package that differs from what its source published must not be extracted.
  PostToThread(base::kFileThread,
               base::Bind(&PackageDownload::VerifyOnFileThread, base::Retained(this), settings.package_path,
                          PackageDigests{settings.package_md5, settings.package_sha256}));
}

void PackageDownload::VerifyOnFileThread(std::wstring path, PackageDigests expected) {
  // Hashing the whole file runs on the "file_thread", away from the UI.
  const bool ok = PackageDigestMatches(path, expected);
  if (!ok) {
    NetLog(__FILE__, __LINE__, false, "package digest mismatch, expected:%s%s%s", expected.md5.c_str(),
           expected.md5.empty() || expected.sha256.empty() ? "" : " ", expected.sha256.c_str());
    // The mismatching package is deleted so that nothing can take it up later.
    platform::DeleteFile(path);
  }
  PostToThread(base::kUiThread, base::Bind(&PackageDownload::OnPackageVerified, base::Retained(this), ok));
}

void PackageDownload::OnPackageVerified(bool ok) {
  if (Closing())
    return;
  if (!ok) {
    FailWithPrompt(kFailTypeNetError, "ServiceError");
    return;
  }
  CompleteDownload();
}

void PackageDownload::CompleteDownload() {
  // Completion happens once: not after a failure, and not after Shutdown has cleared `window_`.
  if (download_finished_ || failed_ || !window_)
    return;
  // A modal prompt is open: the workflow must not move on under it. The window calls
  // OnPromptClosed when it closes, and the package is taken up then.
  if (!window_->IsWindowEnabled()) {
    // The flag lets OnPromptClosed resume completion.
    completion_waits_for_prompt_ = true;
    return;
  }
  completion_waits_for_prompt_ = false;
  window_->ReportDownloadFinished();
  // The flag is set before the workflow step, so a completion reached again from inside that step
  // returns at once.
  download_finished_ = true;
  window_->OnDownloadFinished();
}

void PackageDownload::OnPromptClosed() {
  // Only a completion deferred by a prompt is resumed.
  if (completion_waits_for_prompt_ && !Closing())
    CompleteDownload();
}

void PackageDownload::FailWithPrompt(const std::string& fail_type, const std::string& prompt_key) {
  if (failed_ || !window_)
    return;  // One failure, one prompt: the installer closes after it.
  // The flag is set before cancelling, so callbacks raised by the cancels return early.
  failed_ = true;
  CancelAllFetches();
  window_->ReportDownloadFailed(fail_type);
  window_->ShowPromptAndClose(prompt_key);
}

void PackageDownload::CancelAllFetches() {
  if (info_fetch_)
    info_fetch_->CancelFetch();
  if (range_test_)
    range_test_->CancelFetch();
  for (auto& segment : segments_) {
    if (segment)
      segment->CancelFetch();
  }
  // The release store pairs with the acquire load in CurlFileFetcher's progress callback on the
  // "file_thread".
  stop_single_.store(true, std::memory_order_release);
}

void PackageDownload::DownLoadingAUserQuit() {
  NetLog(__FILE__, __LINE__, true, "%s", ChineseLogText(L"执行DownLoadingAUserQuit").c_str());
  CancelAllFetches();
  // The package directory and file are removed when the current loop exits.
  base::MessageLoop::current()->PostExitTask(
      base::BindFunction(&CleanupPackage, package_dir_, app::GetRunSettings().package_path));
}

void PackageDownload::Shutdown() {
  // Cancelling first stops any writes. Clearing `window_` then makes Closing() true, so every
  // queued handler, including the single connection's reply, returns without touching the window.
  CancelAllFetches();
  info_fetch_.reset();
  range_test_.reset();
  for (auto& segment : segments_)
    segment.reset();
  window_ = nullptr;
}

}  // namespace net
