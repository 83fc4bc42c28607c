#include "analytics/batch_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "analytics/diagnostics.h"

namespace event_track {

namespace {

constexpr char kNoHandleText[] = "Couldn't initialize curl handle";

// libcurl wants its global set-up done once before the first handle, and not concurrently.
void EnsureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(std::string text) {
  const char* kSpace = " \t\r\n";
  const size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string::npos)
    return std::string();
  const size_t end = text.find_last_not_of(kSpace);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

BatchSender::BatchSender(std::string server_url, Route route)
    : server_url_(std::move(server_url)), route_(std::move(route)) {
  EnsureCurlInitialized();
  curl_ = curl_easy_init();
  if (!curl_) {
    // Not fatal: every post then fails and the records stay queued for a later run.
    WriteDiagnostic(kNoHandleText);
    return;
  }
  for (const std::string& entry : route_.connect_to)
    connect_to_ = curl_slist_append(connect_to_, entry.c_str());
  ConfigureHandle();
}

BatchSender::~BatchSender() {
  if (curl_)
    curl_easy_cleanup(curl_);
  curl_slist_free_all(connect_to_);
  curl_slist_free_all(header_list_);
}

void BatchSender::ConfigureHandle() {
  curl_easy_setopt(curl_, CURLOPT_URL, server_url_.c_str());
  curl_easy_setopt(curl_, CURLOPT_POST, 1L);
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Time-outs must not be signalled: the client runs on the installer's worker threads.
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
  // The records describe the user's machine: the service must prove who it is.
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!route_.ca_file.empty())
    curl_easy_setopt(curl_, CURLOPT_CAINFO, route_.ca_file.c_str());
  if (connect_to_)
    curl_easy_setopt(curl_, CURLOPT_CONNECT_TO, connect_to_);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &BatchSender::OnBody);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &BatchSender::OnHeader);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
  // The collected headers are the collector's: a proxy's answer to CONNECT stays out of them.
  curl_easy_setopt(curl_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

void BatchSender::SetCookie(const std::string& cookie) {
  curl_slist_free_all(header_list_);
  header_list_ = nullptr;
  if (!cookie.empty())
    header_list_ = curl_slist_append(nullptr, ("Cookie: " + cookie).c_str());
  if (curl_)
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, header_list_);
}

bool BatchSender::Post(const std::string& body) {
  last_result_ = PostResult();
  if (!curl_) {
    last_result_.body = kNoHandleText;
    WriteDiagnostic("EventTrack SDK send failed: " + last_result_.body);
    return false;
  }
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());

  const CURLcode code = curl_easy_perform(curl_);
  // The buffers belong to this call; the handle must not keep pointers to them.
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, nullptr);

  curl_easy_getinfo(curl_, CURLINFO_TOTAL_TIME, &last_result_.total_time);
  curl_easy_getinfo(curl_, CURLINFO_NAMELOOKUP_TIME, &last_result_.name_lookup_time);
  curl_easy_getinfo(curl_, CURLINFO_CONNECT_TIME, &last_result_.connect_time);
  curl_easy_getinfo(curl_, CURLINFO_APPCONNECT_TIME, &last_result_.tls_connect_time);
  curl_easy_getinfo(curl_, CURLINFO_PRETRANSFER_TIME, &last_result_.pre_transfer_time);
  curl_easy_getinfo(curl_, CURLINFO_STARTTRANSFER_TIME, &last_result_.start_transfer_time);
  curl_easy_getinfo(curl_, CURLINFO_REDIRECT_TIME, &last_result_.redirect_time);
  curl_easy_getinfo(curl_, CURLINFO_REDIRECT_COUNT, &last_result_.redirect_count);

  if (code != CURLE_OK) {
    last_result_.response_code = -1;
    last_result_.body = error[0] ? error : curl_easy_strerror(code);
  } else {
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &last_result_.response_code);
  }
  if (last_result_.response_code == 200)
    return true;
  WriteDiagnostic("EventTrack SDK send failed: " + last_result_.body);
  return false;
}

size_t BatchSender::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* sender = static_cast<BatchSender*>(self);
  const size_t bytes = size * count;
  std::string& body = sender->last_result_.body;
  if (body.size() < kMaxKeptBodyBytes)
    body.append(data, std::min(bytes, kMaxKeptBodyBytes - body.size()));
  return bytes;
}

size_t BatchSender::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* sender = static_cast<BatchSender*>(self);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  auto& headers = sender->last_result_.headers;
  // A new status line starts a new answer (after "100 Continue", for example): only the final
  // answer's headers are kept.
  if (line.rfind("HTTP/", 0) == 0)
    headers.clear();
  line = Trim(std::move(line));
  if (line.empty())
    return bytes;
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    headers[line] = "present";
  } else {
    headers[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
  }
  return bytes;
}

}  // namespace event_track
