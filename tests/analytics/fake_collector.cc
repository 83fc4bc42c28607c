/*
 * Runs an HTTP server on a loopback port for one test, records every POST and GET it receives, and
 * answers each with 200 "ok" unless the Answer callback rewrites the response. The constructor
 * binds before the accept loop starts on its own thread, so port() and url() work as soon as it
 * returns. The destructor stops the server and joins that thread. The handler runs on server
 * threads and appends to requests_ under lock_; requests() returns a copy taken under the same
 * lock.
 */
#include "analytics/fake_collector.h"

#include <gtest/gtest.h>
#include <strings.h>

namespace event_track::test {

std::string FakeCollector::SeenRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    // Header names match without regard to case. The first match in the multimap is returned, and
    // a name with no match gives an empty string.
    if (strcasecmp(key.c_str(), name.c_str()) == 0)
      return value;
  }
  return std::string();
}

FakeCollector::FakeCollector(Answer answer) : answer_(std::move(answer)) {
  auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    size_t index = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Taking the index under the lock gives concurrent requests distinct numbers in the order
      // they were stored, and the Answer callback sees that same number.
      index = requests_.size();
      SeenRequest seen;
      seen.method = request.method;
      seen.path = request.path;
      const size_t question = request.target.find('?');
      if (question != std::string::npos)
        seen.query = request.target.substr(question + 1);
      seen.body = request.body;
      for (const auto& [key, value] : request.headers)
        seen.headers.emplace(key, value);
      requests_.push_back(std::move(seen));
    }
    // The default answer is set first, so the callback only changes what differs. The callback
    // runs outside the lock, so one that blocks holds up neither other requests nor requests().
    response.status = 200;
    response.set_content("ok", "text/plain");
    if (answer_)
      answer_(index, response);
  };
  server_.Post(".*", handle);
  server_.Get(".*", handle);
  port_ = server_.bind_to_any_port("127.0.0.1");
  EXPECT_GT(port_, 0) << "the fake collector found no port";
  // Connections wait in the listen backlog until the accept loop runs: no start-up race.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

FakeCollector::~FakeCollector() {
  server_.stop();
  thread_.join();
}

std::string FakeCollector::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/sa?project=default";
}

std::vector<FakeCollector::SeenRequest> FakeCollector::requests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

}  // namespace event_track::test
