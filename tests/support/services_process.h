// tools/corvane-services run as a child process for one test: started with its switches on a free
// loopback port, its port read from the first line it prints, its record file read back as JSON,
// and stopped with SIGTERM when the object goes.
#ifndef TESTS_SUPPORT_SERVICES_PROCESS_H_
#define TESTS_SUPPORT_SERVICES_PROCESS_H_

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

#include "support/child_process.h"

namespace test_support {

class ServicesProcess {
 public:
  // The record file is `record_file`, or record.jsonl in a temporary folder owned by the object.
  explicit ServicesProcess(std::string record_file = std::string());
  ~ServicesProcess();
  ServicesProcess(const ServicesProcess&) = delete;
  ServicesProcess& operator=(const ServicesProcess&) = delete;

  // Starts the services with --port 0 --record <file> and then `args` (a later --port wins).
  // False, with a test failure naming the reason, when the program is missing or reports no port.
  bool Start(const std::vector<std::string>& args);
  // SIGTERM, then waits; the exit status (-1 when it was not running or did not end by itself).
  int Stop();

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The collector's address as the installer's analytics client is given it.
  std::string analytics_url() const { return base_url() + "/sa?project=default"; }
  const std::string& folder() const { return folder_; }
  const std::string& record_file() const { return record_file_; }

  // Every line of the record file so far.
  std::vector<Json::Value> Records() const;
  // The request lines whose path is `path`.
  std::vector<Json::Value> RequestsTo(const std::string& path) const;
  // Waits until `done` holds for the record lines, re-reading the file as it grows; false when it
  // still does not after `seconds`.
  bool WaitForRecords(const std::function<bool(const std::vector<Json::Value>&)>& done,
                      int seconds = 120) const;

  // $CORVANE_BUILD_DIR/tools/corvane-services/corvane-services.
  static std::string ProgramPath();

 private:
  std::string folder_;
  std::string record_file_;
  ChildProcess process_;
  int port_ = 0;
};

// The lines of a corvane-services record file of the given "kind" ("analytics", "request").
std::vector<Json::Value> RecordedLines(const std::string& record_file, const std::string& kind);

// Parses one JSON text; a null value (and a test failure) when it does not parse.
Json::Value ParseJson(const std::string& text);

}  // namespace test_support

#endif  // TESTS_SUPPORT_SERVICES_PROCESS_H_
