// corvane-services run as a child process for one test: started with its switches, its port read
// from the first line it prints, stopped with SIGTERM when the object goes.
#ifndef TESTS_ANALYTICS_SERVICES_PROCESS_H_
#define TESTS_ANALYTICS_SERVICES_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include <json/value.h>

namespace event_track::test {

class ServicesProcess {
 public:
  // Starts $CORVANE_BUILD_DIR/tools/corvane-services/corvane-services --port 0 --record
  // `record_file` plus `extra_args`. Check started() before use.
  ServicesProcess(const std::string& record_file, const std::vector<std::string>& extra_args);
  ServicesProcess(const ServicesProcess&) = delete;
  ServicesProcess& operator=(const ServicesProcess&) = delete;
  ~ServicesProcess();

  bool started() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // http://127.0.0.1:<port>/sa?project=default
  std::string url() const;
  void Stop();

  static std::string ExecutablePath();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

// The lines of a corvane-services record file of the given "kind" ("analytics", "request"), parsed.
std::vector<Json::Value> RecordedLines(const std::string& record_file, const std::string& kind);

// Parses one JSON text; a null value (and a test failure) when it does not parse.
Json::Value ParseJson(const std::string& text);

}  // namespace event_track::test

#endif  // TESTS_ANALYTICS_SERVICES_PROCESS_H_
