// A collector of our own on a loopback port, for the cases corvane-services does not play: answers
// chosen per request (statuses, redirects, a request held open) and the raw bytes of each request.
#ifndef TESTS_ANALYTICS_FAKE_COLLECTOR_H_
#define TESTS_ANALYTICS_FAKE_COLLECTOR_H_

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace event_track::test {

class FakeCollector {
 public:
  struct SeenRequest {
    std::string method;
    std::string path;
    std::string query;  // "project=default"
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::string Header(const std::string& name) const;
  };
  // Decides the answer to request number `index` (0-based); the default answers 200 "ok".
  using Answer = std::function<void(size_t index, httplib::Response& response)>;

  explicit FakeCollector(Answer answer = nullptr);
  FakeCollector(const FakeCollector&) = delete;
  FakeCollector& operator=(const FakeCollector&) = delete;
  ~FakeCollector();

  int port() const { return port_; }
  // http://127.0.0.1:<port>/sa?project=default
  std::string url() const;
  std::vector<SeenRequest> requests() const;

 private:
  httplib::Server server_;
  Answer answer_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<SeenRequest> requests_;
};

}  // namespace event_track::test

#endif  // TESTS_ANALYTICS_FAKE_COLLECTOR_H_
