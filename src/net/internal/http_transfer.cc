#include "net/internal/http_transfer.h"

#include <charconv>
#include <mutex>

#include "net/internal/machine_network.h"
#include "net/net_log.h"

namespace net::internal {

namespace {

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size())
      return false;
    char a = text[i];
    char b = prefix[i];
    if (a >= 'A' && a <= 'Z')
      a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z')
      b = static_cast<char>(b - 'A' + 'a');
    if (a != b)
      return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos)
    return std::string();
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::optional<int64_t> ParseDecimal(const std::string& text) {
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// "bytes first-last/total" or "bytes first-last/*"; anything else (an unsatisfied range "*/total",
// a malformed value) is no range at all.
std::optional<HttpTransfer::ContentRange> ParseContentRange(const std::string& value) {
  if (!StartsWithIgnoringCase(value, "bytes "))
    return std::nullopt;
  const std::string spec = Trim(value.substr(6));
  const size_t dash = spec.find('-');
  const size_t slash = spec.find('/');
  if (dash == std::string::npos || slash == std::string::npos || dash > slash)
    return std::nullopt;
  HttpTransfer::ContentRange range;
  const auto first = ParseDecimal(spec.substr(0, dash));
  const auto last = ParseDecimal(spec.substr(dash + 1, slash - dash - 1));
  if (!first || !last || *last < *first)
    return std::nullopt;
  range.first = *first;
  range.last = *last;
  const std::string total = spec.substr(slash + 1);
  if (total != "*") {
    range.total = ParseDecimal(total);
    if (!range.total || *range.total <= range.last)
      return std::nullopt;
  }
  return range;
}

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpTransfer::HttpTransfer(const std::atomic<bool>* cancelled) : cancelled_(cancelled) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::AddHeader(std::string line) {
  headers_.push_back(std::move(line));
}

void HttpTransfer::SetPost(std::string body) {
  post_ = true;
  post_body_ = std::move(body);
}

HttpTransfer::Outcome HttpTransfer::Perform(const std::string& url,
                                            const HeadersHandler& on_headers,
                                            const BodyHandler& on_body) {
  on_headers_ = &on_headers;
  on_body_ = &on_body;
  Outcome outcome = Outcome::kFailed;
  for (int attempt = 0; attempt <= kConnectRetries; ++attempt) {
    outcome = PerformOnce(url);
    if (outcome != Outcome::kFailed || !connect_failed_)
      break;
  }
  on_headers_ = nullptr;
  on_body_ = nullptr;
  return outcome;
}

HttpTransfer::Outcome HttpTransfer::PerformOnce(const std::string& url) {
  GlobalInitOnce();
  status_text_.clear();
  content_length_.reset();
  content_range_.reset();
  has_location_ = false;
  headers_done_ = false;
  stopped_ = false;
  connect_failed_ = false;
  curl_code_ = CURLE_OK;
  error_text_.clear();

  CURL* curl = curl_easy_init();
  if (!curl) {
    error_text_ = "cannot create a libcurl handle";
    return Outcome::kFailed;
  }
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_slist* header_list = nullptr;
  for (const std::string& line : headers_)
    header_list = curl_slist_append(header_list, line.c_str());
  curl_slist* connect_to = nullptr;

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  // The proxy: libcurl takes http_proxy, https_proxy and no_proxy from the environment, which is
  // how this machine pre-configures it; nothing is set here so that it keeps doing so.
  // A stall of the whole stall time ends the transfer: the send and receive time-outs. A time-out
  // that cannot be set is logged and the transfer goes on with what was set.
  if (curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds) != CURLE_OK ||
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) != CURLE_OK) {
    NetLog(__FILE__, __LINE__, false, "%s", ChineseLogText(L"***设定超时时间失败***").c_str());
  }
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // The package and the information answer come over the web only: an address or a redirect to
  // file:, ftp: or any other scheme libcurl knows is refused before anything is read.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Behind an HTTPS proxy the proxy's "200 Connection established" would otherwise reach the
  // header callback as if the server had answered, and a range request would be judged by it.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, post_ ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  ApplyMachineNetwork(curl, &connect_to);
  if (header_list)
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  if (read_size_ > 0)
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, read_size_);
  if (post_) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post_body_.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body_.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpTransfer::HeaderCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpTransfer::WriteCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::ProgressCallback);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

  CURLcode code = curl_easy_perform(curl);
  curl_code_ = code;
  curl_off_t connect_time = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_time);
  curl_easy_cleanup(curl);
  curl_slist_free_all(header_list);
  curl_slist_free_all(connect_to);

  if (stopped_)
    return Outcome::kStopped;
  if (cancelled_ && cancelled_->load(std::memory_order_acquire))
    return Outcome::kCancelled;
  if (code == CURLE_OK)
    return Outcome::kCompleted;
  error_text_ = error_buffer[0] ? error_buffer : curl_easy_strerror(code);
  // Only a connection that was never made is tried again, as the connect retries of the request.
  connect_failed_ = code == CURLE_COULDNT_CONNECT || (code == CURLE_OPERATION_TIMEDOUT && connect_time == 0);
  return Outcome::kFailed;
}

void HttpTransfer::OnHeaderLine(const std::string& line) {
  if (StartsWithIgnoringCase(line, "HTTP/")) {
    // A new answer begins (after an interim one or a redirect): forget the previous one.
    size_t blank = line.find(' ');
    std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    status_text_ = Trim(rest.substr(0, rest.find(' ')));
    content_length_.reset();
    content_range_.reset();
    has_location_ = false;
    headers_done_ = false;
  } else if (StartsWithIgnoringCase(line, "Content-Length:")) {
    content_length_ = ParseDecimal(Trim(line.substr(15)));
  } else if (StartsWithIgnoringCase(line, "Content-Range:")) {
    content_range_ = ParseContentRange(Trim(line.substr(14)));
  } else if (StartsWithIgnoringCase(line, "Location:")) {
    has_location_ = true;
  }
}

size_t HttpTransfer::HeaderCallback(char* data, size_t size, size_t count, void* self_pointer) {
  auto* self = static_cast<HttpTransfer*>(self_pointer);
  const size_t length = size * count;
  std::string line(data, length);
  if (line != "\r\n" && line != "\n") {
    self->OnHeaderLine(line);
    return length;
  }
  // The blank line ends an answer's headers. Interim answers and redirects that libcurl follows
  // are not the final answer.
  if (!self->status_text_.empty() && self->status_text_[0] == '1')
    return length;
  if (!self->status_text_.empty() && self->status_text_[0] == '3' && self->has_location_)
    return length;
  self->headers_done_ = true;
  if (self->on_headers_ && *self->on_headers_ && !(*self->on_headers_)()) {
    self->stopped_ = true;
    return 0;
  }
  return length;
}

size_t HttpTransfer::WriteCallback(char* data, size_t size, size_t count, void* self_pointer) {
  auto* self = static_cast<HttpTransfer*>(self_pointer);
  const size_t length = size * count;
  if (self->cancelled_ && self->cancelled_->load(std::memory_order_acquire))
    return 0;
  if (self->on_body_ && *self->on_body_ && !(*self->on_body_)(data, length)) {
    self->stopped_ = true;
    return 0;
  }
  return length;
}

int HttpTransfer::ProgressCallback(void* self_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* self = static_cast<HttpTransfer*>(self_pointer);
  return self->cancelled_ && self->cancelled_->load(std::memory_order_acquire) ? 1 : 0;
}

}  // namespace net::internal
