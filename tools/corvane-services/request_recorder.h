// Appends what the services received to the --record file: one JSON object per line, written and
// flushed as soon as it is known, so a test may read the file while the services still run.
// Thread-safe: the HTTP server handles connections on several threads.
#ifndef TOOLS_CORVANE_SERVICES_REQUEST_RECORDER_H_
#define TOOLS_CORVANE_SERVICES_REQUEST_RECORDER_H_

#include <fstream>
#include <mutex>
#include <string>

#include <json/value.h>

namespace services {

class RequestRecorder {
 public:
  // An empty path records nothing. Returns false when the file cannot be opened for appending.
  bool Open(const std::string& path);

  // Writes `line` as one compact JSON line.
  void Write(const Json::Value& line);

 private:
  std::mutex mutex_;
  std::ofstream file_;
  bool enabled_ = false;
};

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_REQUEST_RECORDER_H_
