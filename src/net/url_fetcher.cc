#include "net/url_fetcher.h"

#include <algorithm>
#include <cstring>

#include "base/task.h"
#include "base/thread_loops.h"
#include "net/internal/http_transfer.h"
#include "net/internal/target_file.h"
#include "net/internal/transfer_pool.h"
#include "net/net_log.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace net {

using internal::HttpTransfer;

namespace {

// Whether a 206 answer carries the bytes asked for: its Content-Range starts at `start` and, when
// it names the file's total length, that file holds at least `min_total` bytes. A 206 without a
// Content-Range names no offset and is refused as well.
bool RangeAnswerMatches(const HttpTransfer& transfer, uint64_t start, uint64_t min_total) {
  const auto& range = transfer.content_range();
  if (!range)
    return false;
  const bool total_fits = !range->total || static_cast<uint64_t>(*range->total) >= min_total;
  return static_cast<uint64_t>(range->first) == start && total_fits;
}

}  // namespace

void URLFetcher::URLFetcherDelegate::OnURLFetchProgress(URLFetcher*, float) {}

URLFetcher::URLFetcherDelegate::~URLFetcherDelegate() = default;

URLFetcher::URLFetcher(const FetchParams& params, URLFetcherDelegate* delegate)
    : file_path_(params.file_path),
      url_(params.url),
      io_loop_(base::GetThreadLoop(base::kIoThread)),
      io_pump_(io_loop_ ? io_loop_->io_pump() : nullptr),
      delegate_(delegate),
      kind_(params.kind),
      range_start_(params.range_start),
      range_end_(params.range_end) {
  completion_context_.handler = this;
}

URLFetcher::~URLFetcher() = default;

void URLFetcher::set_post_data(std::wstring server, std::wstring object, std::string body) {
  post_server_ = std::move(server);
  post_object_ = std::move(object);
  post_body_ = std::move(body);
}

void URLFetcher::Start() {
  if (!io_loop_ || !io_pump_) {
    // Without the "io_thread" no completion could ever arrive: report the failure at once.
    NetLog(__FILE__, __LINE__, false, "fetch not started: the io_thread loop is missing");
    succeeded_ = false;
    PostToUI(base::Bind(&URLFetcher::OnCompleteToDelegate, base::Retained(this)));
    return;
  }
  io_loop_->PostTask(base::Bind(&URLFetcher::StartOnIOThread, base::Retained(this)));
}

void URLFetcher::Cancel() {
  delegate_.store(nullptr, std::memory_order_release);
  cancelled_.store(true, std::memory_order_release);
}

void URLFetcher::StartOnIOThread() {
  // One reference for the transfer routine, one for its completion.
  AddRef();
  AddRef();
  io_loop_->AddDestructionObserver(this);
  observing_io_loop_ = true;
  done_event_.Reset();
  scoped_refptr<URLFetcher> self(this);
  if (internal::TransferPool::Get().Submit([self] { self->TransferRoutine(); }))
    return;
  Release();
  io_loop_->RemoveDestructionObserver(this);
  observing_io_loop_ = false;
  succeeded_ = false;
  PostToUI(base::Bind(&URLFetcher::OnCompleteToDelegate, base::Retained(this)));
  Release();
}

void URLFetcher::TransferRoutine() {
  bool ok = false;
  switch (kind_) {
    case FetchKind::kFetchToMemory:
      ok = FetchToMemory();
      break;
    case FetchKind::kFetchWholeFile:
      ok = FetchWholeFile();
      break;
    case FetchKind::kFetchRange:
      ok = FetchRange();
      break;
    case FetchKind::kFetchProbe:
      ok = FetchProbe();
      break;
    case FetchKind::kFetchRangeTest:
      ok = FetchRangeTest();
      break;
    case FetchKind::kFetchPost:
      ok = FetchPost();
      break;
  }
  succeeded_ = ok;
  const uint32_t bytes = kind_ == FetchKind::kFetchToMemory ? static_cast<uint32_t>(response_.size()) : 0;
  io_pump_->PostCompletion(this, &completion_context_, bytes, 0);
  done_event_.Signal();
  Release();
}

void URLFetcher::OnIOCompleted(void*, uint32_t, uint32_t) {
  if (observing_io_loop_) {
    io_loop_->RemoveDestructionObserver(this);
    observing_io_loop_ = false;
  }
  if (delegate())
    PostToUI(base::Bind(&URLFetcher::OnCompleteToDelegate, base::Retained(this)));
  Release();
}

void URLFetcher::WillDestroyCurrentMessageLoop() {
  // The "io_thread" ends while a transfer runs: stop it, wait for it, and tell the delegate. The
  // completion the routine queued is dropped with the loop, so its reference is dropped here.
  observing_io_loop_ = false;
  cancelled_.store(true, std::memory_order_release);
  done_event_.Wait();
  if (delegate())
    PostToUI(base::Bind(&URLFetcher::OnCompleteToDelegate, base::Retained(this)));
  Release();
}

void URLFetcher::OnCompleteToDelegate() {
  if (base::MessageLoop::current() != base::GetThreadLoop(base::kUiThread))
    NetLog(__FILE__, __LINE__, true, "%s", ChineseLogText(L"错误，FetchComplete 没在UI线程运行").c_str());
  if (URLFetcherDelegate* target = delegate())
    target->OnURLFetchComplete(this);
}

void URLFetcher::OnProgressToDelegate(float fraction) {
  progress_ = fraction;
  if (URLFetcherDelegate* target = delegate())
    target->OnURLFetchProgress(this, fraction);
}

void URLFetcher::PostToUI(base::Task task) {
  if (base::MessageLoop* ui = base::GetThreadLoop(base::kUiThread))
    ui->PostTask(std::move(task));
}

void URLFetcher::ReportProgress(float fraction) {
  PostToUI(base::Bind(&URLFetcher::OnProgressToDelegate, base::Retained(this), fraction));
}

bool URLFetcher::FetchToMemory() {
  response_.clear();
  HttpTransfer transfer(&cancelled_);
  // Never from a cache: the information answer changes with every release.
  transfer.AddHeader("Pragma: no-cache");
  transfer.AddHeader("Cache-Control: no-cache");
  bool status_ok = false;
  bool too_large = false;
  size_t chunk_used = 0;   // Bytes of the current 1024-byte chunk seen so far.
  bool chunk_cut = false;  // A zero byte ended the current chunk's text.
  size_t received = 0;
  auto on_headers = [&] {
    status_ok = transfer.status_text() == "200";
    return status_ok;
  };
  // The body is text read in 1024-byte chunks; each chunk counts up to its first zero byte.
  auto on_body = [&](const char* data, size_t length) {
    received += length;
    if (received > kMaxMemoryBody) {
      too_large = true;
      return false;
    }
    while (length > 0) {
      size_t take = std::min(length, kMemoryChunkSize - chunk_used);
      if (!chunk_cut) {
        const void* zero = std::memchr(data, 0, take);
        size_t text = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : take;
        response_.append(data, text);
        chunk_cut = zero != nullptr;
      }
      data += take;
      length -= take;
      chunk_used += take;
      if (chunk_used == kMemoryChunkSize) {
        chunk_used = 0;
        chunk_cut = false;
      }
    }
    return true;
  };
  HttpTransfer::Outcome outcome = transfer.Perform(url_, on_headers, on_body);
  if (too_large)
    NetLog(__FILE__, __LINE__, false, "answer larger than %zu bytes refused: %s", kMaxMemoryBody,
           url_.c_str());
  const bool ok = outcome == HttpTransfer::Outcome::kCompleted && status_ok;
  if (!ok)
    response_.clear();
  return ok;
}

bool URLFetcher::FetchWholeFile() {
  HttpTransfer transfer(&cancelled_);
  transfer.SetReadSize(kWholeFileReadSize);
  internal::TargetFile file;
  bool accepted = false;
  uint64_t length = 0;
  uint64_t written = 0;
  uint64_t since_report = 0;
  bool write_failed = false;
  auto on_headers = [&] {
    if (transfer.status_text() != "200")
      return false;
    if (!transfer.content_length()) {
      error_kind_ = FetchError::kFetchErrNoLength;
      return false;
    }
    length = static_cast<uint64_t>(*transfer.content_length());
    if (!file.CreateNew(file_path_) || !file.Resize(length)) {
      error_kind_ = FetchError::kFetchErrFileSize;
      return false;
    }
    accepted = true;
    return true;
  };
  auto on_body = [&](const char* data, size_t size) {
    if (!file.Write(data, size)) {
      write_failed = true;
      return false;
    }
    written += size;
    since_report += size;
    if (since_report >= kWholeFileProgressStep && length > 0) {
      ReportProgress(static_cast<float>(static_cast<double>(written) / static_cast<double>(length)));
      since_report = 0;
    }
    return true;
  };
  HttpTransfer::Outcome outcome = transfer.Perform(url_, on_headers, on_body);
  const bool closed = file.Close();
  if (outcome == HttpTransfer::Outcome::kFailed && accepted)
    NetLog(__FILE__, __LINE__, false, "%s", ChineseLogText(L"单线程下载InternetReadFile 失败").c_str());
  // A body shorter than its Content-Length is a failure, not a complete file.
  const bool ok = outcome == HttpTransfer::Outcome::kCompleted && accepted && !write_failed && closed &&
                  written == length;
  if (ok)
    ReportProgress(1.0f);
  return ok;
}

bool URLFetcher::FetchRange() {
  if (!range_supported_) {
    error_kind_ = FetchError::kFetchErrNoRange;
    return false;
  }
  current_position_ = range_start_;
  if (range_start_ >= range_end_)
    return true;
  HttpTransfer transfer(&cancelled_);
  // The header exactly as the package server has always received it: no blank after the colon.
  transfer.AddHeader("Range:bytes=" + std::to_string(range_start_) + "-");
  transfer.SetReadSize(static_cast<long>(kRangeReadSize));
  internal::TargetFile file;
  uint64_t total = 0;
  uint64_t received = range_start_;  // Next byte of the range the server sends.
  uint64_t since_report = 0;
  bool accepted = false;
  bool write_failed = false;
  auto on_headers = [&] {
    if (transfer.status_text() != "206") {
      error_kind_ = FetchError::kFetchErrNoRange;
      range_supported_ = false;
      return false;
    }
    if (!transfer.content_length()) {
      error_kind_ = FetchError::kFetchErrNoLength;
      return false;
    }
    // The bytes are written at the offset asked for, so they must be the bytes from that offset.
    // An answer for another range fails like a dropped connection and is tried again.
    if (!RangeAnswerMatches(transfer, range_start_, range_end_)) {
      NetLog(__FILE__, __LINE__, false, "range answer does not start at %llu: %s",
             static_cast<unsigned long long>(range_start_), url_.c_str());
      return false;
    }
    // The answer's length counts from range start: the whole file's length for the fraction.
    total = static_cast<uint64_t>(*transfer.content_length()) + range_start_;
    if (!file.OpenExisting(file_path_) || !file.Seek(range_start_)) {
      error_kind_ = FetchError::kFetchErrFileOpen;
      return false;
    }
    accepted = true;
    return true;
  };
  auto on_body = [&](const char* data, size_t size) {
    // Never past the range end, whatever the server sends.
    const uint64_t owed = range_end_ - received;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(size, owed));
    if (!file.Write(data, take)) {
      write_failed = true;
      return false;
    }
    received += take;
    since_report += take;
    if (since_report >= kRangeProgressStep && total > 0) {
      ReportProgress(
          static_cast<float>(static_cast<double>(received - progress_base_) / static_cast<double>(total)));
      since_report = 0;
    }
    return received < range_end_;
  };
  HttpTransfer::Outcome outcome = transfer.Perform(url_, on_headers, on_body);
  const bool closed = file.Close();
  // The break point is what the file really holds: bytes lost with a failed write (a full disk)
  // are fetched again by the retry instead of being left as a hole.
  if (accepted)
    current_position_ = file.written_end();
  if (!accepted)
    return false;
  if (write_failed || !closed) {
    NetLog(__FILE__, __LINE__, false, "writing the package failed at %llu (error %u)",
           static_cast<unsigned long long>(current_position_), platform::GetLastError());
    return false;
  }
  switch (outcome) {
    case HttpTransfer::Outcome::kStopped:
      return current_position_ >= range_end_;
    case HttpTransfer::Outcome::kCompleted:
      if (current_position_ < range_end_) {
        NetLog(__FILE__, __LINE__, true, "%s",
               ChineseLogText(L"****数据没下载完，InternetReadFile却返回成功****").c_str());
        return false;
      }
      return true;
    case HttpTransfer::Outcome::kFailed:
      NetLog(__FILE__, __LINE__, false, "%s%u (%s)",
             ChineseLogText(L"InternetReadFile失败, error_code=").c_str(),
             static_cast<unsigned>(transfer.curl_code()), transfer.error_text().c_str());
      return false;
    case HttpTransfer::Outcome::kCancelled:
      return false;
  }
  return false;
}

bool URLFetcher::FetchProbe() {
  HttpTransfer transfer(&cancelled_);
  bool answered = false;
  auto on_headers = [&] {
    answered = true;
    return false;  // The address opened; the body is not needed.
  };
  transfer.Perform(url_, on_headers, nullptr);
  return answered;
}

bool URLFetcher::FetchRangeTest() {
  if (!range_supported_) {
    error_kind_ = FetchError::kFetchErrNoRange;
    return false;
  }
  HttpTransfer transfer(&cancelled_);
  transfer.AddHeader("Range:bytes=0-");
  bool ok = false;
  auto on_headers = [&] {
    if (transfer.status_text() != "206")
      return false;
    if (!transfer.content_length()) {
      error_kind_ = FetchError::kFetchErrNoLength;
      return false;
    }
    // The length is taken as the package's: it must be the whole file from its first byte.
    const auto& range = transfer.content_range();
    if (!RangeAnswerMatches(transfer, 0, 0) ||
        (range->total && *range->total != *transfer.content_length())) {
      NetLog(__FILE__, __LINE__, false, "range test answer is not the whole file: %s", url_.c_str());
      return false;
    }
    content_length_ = *transfer.content_length();
    ok = true;
    return false;  // Only the headers matter; the package itself is not fetched here.
  };
  transfer.Perform(url_, on_headers, nullptr);
  return ok;
}

bool URLFetcher::FetchPost() {
  std::string object = platform::WideToUtf8(post_object_);
  if (object.empty() || object[0] != '/')
    object.insert(0, "/");
  const std::string url = "http://" + platform::WideToUtf8(post_server_) + ":80" + object;
  HttpTransfer transfer(&cancelled_);
  transfer.AddHeader("Pragma: no-cache");
  transfer.SetPost(post_body_);
  return transfer.Perform(url, nullptr, nullptr) == HttpTransfer::Outcome::kCompleted;
}

}  // namespace net
