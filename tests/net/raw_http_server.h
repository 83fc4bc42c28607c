// Test support: a one-shot HTTP server on loopback that keeps the exact bytes of the request it
// receives and answers with fixed bytes, for checks that the local services cannot make (the
// header bytes as sent, answers no real server gives).
#ifndef TESTS_NET_RAW_HTTP_SERVER_H_
#define TESTS_NET_RAW_HTTP_SERVER_H_

#include <mutex>
#include <string>
#include <thread>

namespace net_test {

class RawHttpServer {
 public:
  // Serves one connection: reads the request head, writes `answer`, closes.
  explicit RawHttpServer(std::string answer);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/package") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The request head as received, up to and with its blank line.
  std::string request();

 private:
  void Serve();

  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string request_;
};

}  // namespace net_test

#endif  // TESTS_NET_RAW_HTTP_SERVER_H_
