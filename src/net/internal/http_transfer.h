// One blocking HTTP exchange on a libcurl easy handle, with the engine's fixed settings: the user
// agent, the proxy from the environment, a 20 s connect time-out with 2 connect retries, a stall
// limit of 40 s for sending and receiving, TLS verified against the machine's CA file, and the
// machine's host-name routing, and only http and https (redirects included). A proxy's answer to
// CONNECT never counts as the server's answer. The caller sees the final answer's status (as text) and
// Content-Length when the headers are in, then the body in pieces, and may stop the exchange at
// either point. The cancel flag is polled between pieces and at least once a second while the
// connection is idle.
//
// Thread: one transfer thread at a time; the cancel flag may be set from any thread.
#ifndef NET_INTERNAL_HTTP_TRANSFER_H_
#define NET_INTERNAL_HTTP_TRANSFER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace net::internal {

class HttpTransfer {
 public:
  enum class Outcome {
    kCompleted,  // the server sent the whole answer.
    kStopped,    // a handler returned false: the caller has what it wanted (or refused the answer).
    kCancelled,  // the cancel flag was seen.
    kFailed,     // no connection, a network error, a time-out, a body cut short.
  };

  // An answer's "Content-Range: bytes first-last/total" ("*" for an unknown total).
  struct ContentRange {
    int64_t first = 0;
    int64_t last = 0;
    std::optional<int64_t> total;
  };

  // Called once the final answer's headers are in; false stops the exchange (kStopped).
  using HeadersHandler = std::function<bool()>;
  // Body bytes of the final answer; false stops the exchange (kStopped).
  using BodyHandler = std::function<bool(const char* data, size_t length)>;

  static constexpr const char* kUserAgent =
      "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Trident/4.0;)";
  static constexpr long kConnectTimeoutMs = 20000;
  // Send and receive time-outs are twice the connect time-out; a transfer that moves no byte for
  // that long ends.
  static constexpr long kStallTimeoutSeconds = 40;
  static constexpr int kConnectRetries = 2;

  explicit HttpTransfer(const std::atomic<bool>* cancelled);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Header lines sent as they are (no reformatting), without the line end.
  void AddHeader(std::string line);
  // The largest piece of body the handler receives at once.
  void SetReadSize(long bytes) { read_size_ = bytes; }
  // Makes the exchange a POST of `body` with HTTP/1.0.
  void SetPost(std::string body);

  // Runs the exchange. Connect failures are retried kConnectRetries times.
  Outcome Perform(const std::string& url, const HeadersHandler& on_headers, const BodyHandler& on_body);

  // The final answer's status code as text ("200", "206"); empty when none was read.
  const std::string& status_text() const { return status_text_; }
  // The final answer's Content-Length when present and numeric.
  std::optional<int64_t> content_length() const { return content_length_; }
  // The final answer's Content-Range when present and well formed.
  const std::optional<ContentRange>& content_range() const { return content_range_; }
  // libcurl's text for the last failure.
  const std::string& error_text() const { return error_text_; }
  // libcurl's code for the last failure (CURLE_OK when none).
  int curl_code() const { return curl_code_; }
  // True when the headers of an answer were completely received.
  bool headers_received() const { return headers_done_; }

 private:
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static int ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  Outcome PerformOnce(const std::string& url);
  void OnHeaderLine(const std::string& line);

  const std::atomic<bool>* cancelled_;  // Not owned; outlives this.
  std::vector<std::string> headers_;
  long read_size_ = 0;
  bool post_ = false;
  std::string post_body_;

  const HeadersHandler* on_headers_ = nullptr;
  const BodyHandler* on_body_ = nullptr;
  std::string status_text_;
  std::optional<int64_t> content_length_;
  std::optional<ContentRange> content_range_;
  bool has_location_ = false;
  bool headers_done_ = false;
  bool stopped_ = false;
  bool connect_failed_ = false;
  int curl_code_ = 0;
  std::string error_text_;
};

}  // namespace net::internal

#endif  // NET_INTERNAL_HTTP_TRANSFER_H_
