#include "net/download/curl_file_fetcher.h"

#include <cstdio>

#include <curl/curl.h>

#include "net/internal/machine_network.h"
#include "net/net_log.h"
#include "platform/file_system.h"

namespace net {

void CurlFileFetcher::SetCallback(CLibcurlCallback* callback, int32_t user_value) {
  callback_ = callback;
  user_value_ = user_value;
}

size_t CurlFileFetcher::WriteFunction(char* data, size_t size, size_t count, void* fetcher) {
  auto* self = static_cast<CurlFileFetcher*>(fetcher);
  if (!self->active_ || !self->file_.IsValid())
    return 0;  // libcurl ends the transfer with a write error.
  const size_t length = size * count;
  if (!self->file_.Write(data, length))
    return 0;
  self->written_ += length;
  return length;
}

int CurlFileFetcher::ProgressFunction(void* fetcher, int64_t total, int64_t received, int64_t, int64_t) {
  auto* self = static_cast<CurlFileFetcher*>(fetcher);
  if (self->stop_ && self->stop_->load(std::memory_order_acquire))
    return 1;  // The installer is closing: abort the transfer.
  if (self->callback_) {
    self->callback_->OnLibcurlProgress(self->user_value_, static_cast<double>(total),
                                       static_cast<double>(received));
  }
  return 0;
}

bool CurlFileFetcher::Download(const std::string& url,
                               const std::wstring& file_path,
                               uint64_t expected_size) {
  CURL* curl = curl_easy_init();
  if (!curl)
    return false;
  // Nothing of an earlier attempt may remain in the file: the segments wrote into it.
  if (platform::PathExists(file_path) && !platform::DeleteFile(file_path)) {
    curl_easy_cleanup(curl);
    return false;
  }
  if (!file_.Open(file_path, platform::FileAccess::kWrite, platform::FileShare::kWrite,
                  platform::CreateDisposition::kCreateAlways)) {
    curl_easy_cleanup(curl);
    return false;
  }

  curl_slist* connect_to = nullptr;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlFileFetcher::WriteFunction);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlFileFetcher::ProgressFunction);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // An error page is not the package: it ends the transfer before its body is written.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // A stalled server must not keep the "file_thread" (and so the installer's exit) waiting.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_seconds_);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  internal::ApplyMachineNetwork(curl, &connect_to);

  written_ = 0;
  active_ = true;
  const CURLcode result = curl_easy_perform(curl);
  active_ = false;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK)
    std::fprintf(stderr, "%s\n", curl_easy_strerror(result));

  curl_easy_cleanup(curl);
  curl_slist_free_all(connect_to);
  const bool closed = file_.Close();
  if (result != CURLE_OK || !closed)
    return false;
  // A redirect or another success status carries some other body, and a body of another length is
  // not the package that was announced; neither may be handed on as complete.
  if (status != 200 || written_ != expected_size) {
    NetLog(__FILE__, __LINE__, false, "single connection refused: status %ld, %llu bytes of %llu", status,
           static_cast<unsigned long long>(written_), static_cast<unsigned long long>(expected_size));
    return false;
  }
  return true;
}

}  // namespace net
