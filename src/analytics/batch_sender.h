// Posts one request body to the analytics collection service over HTTP(S) with a libcurl easy
// handle, and keeps what came back.
//
// The request: POST to the server address, form-encoded body, user agent
// "EventTrack CPP SDK 0.7", "Cookie" header when a cookie is set, 3-second time-out for the whole
// transfer, no redirects, peer certificate and host name verified against the machine's CA file.
// Only status 200 counts as delivered; everything else (another status, no answer, a libcurl
// failure with code -1 and libcurl's error text as the body) writes
// "EventTrack SDK send failed: " + body as a diagnostic line.
//
// Thread: one thread at a time (the consumer calls it under its send lock). The handle is reused
// from post to post so that a kept-alive connection to the service is reused too.
#ifndef ANALYTICS_BATCH_SENDER_H_
#define ANALYTICS_BATCH_SENDER_H_

#include <map>
#include <string>
#include <vector>

// libcurl's own declarations, repeated so that callers need not include curl.h.
typedef void CURL;
struct curl_slist;

namespace event_track {

// What the last post brought back.
struct PostResult {
  // The HTTP status, or -1 when no answer arrived (the body then holds libcurl's error text).
  long response_code = -1;
  std::string body;
  // One entry per header line; a line without ":" (the status line) is kept with value "present".
  std::map<std::string, std::string> headers;
  // The transfer's timings in seconds, as libcurl measured them.
  double total_time = 0;
  double name_lookup_time = 0;
  double connect_time = 0;
  double tls_connect_time = 0;
  double pre_transfer_time = 0;
  double start_transfer_time = 0;
  double redirect_time = 0;
  long redirect_count = 0;
};

class BatchSender {
 public:
  static constexpr const char* kUserAgent = "EventTrack CPP SDK 0.7";
  static constexpr long kTimeoutSeconds = 3;
  // Only the start of an answer is kept: it is read for diagnostics, and a misbehaving service
  // must not make the installer hold an arbitrary amount of memory.
  static constexpr size_t kMaxKeptBodyBytes = 64 * 1024;

  // How this machine reaches the service (from the machine's network settings).
  struct Route {
    // libcurl connect-to entries, "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT".
    std::vector<std::string> connect_to;
    // The CA bundle certificates are verified against; empty: the system's default bundle.
    std::string ca_file;
  };

  BatchSender(std::string server_url, Route route);
  BatchSender(const BatchSender&) = delete;
  BatchSender& operator=(const BatchSender&) = delete;
  ~BatchSender();

  // Sent as "Cookie: <cookie>" with every post when not empty.
  void SetCookie(const std::string& cookie);

  // Posts `body`; true when the service answered 200.
  [[nodiscard]] bool Post(const std::string& body);

  const PostResult& last_result() const { return last_result_; }
  const std::string& server_url() const { return server_url_; }

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);

  void ConfigureHandle();

  std::string server_url_;
  Route route_;
  CURL* curl_ = nullptr;  // null when libcurl could not make a handle
  curl_slist* connect_to_ = nullptr;
  curl_slist* header_list_ = nullptr;
  PostResult last_result_;
};

}  // namespace event_track

#endif  // ANALYTICS_BATCH_SENDER_H_
