// Collects the event client's diagnostic lines for the life of the object.
#ifndef TESTS_ANALYTICS_DIAGNOSTIC_RECORDER_H_
#define TESTS_ANALYTICS_DIAGNOSTIC_RECORDER_H_

#include <mutex>
#include <string>
#include <vector>

#include "analytics/diagnostics.h"

namespace event_track {

class DiagnosticRecorder {
 public:
  DiagnosticRecorder() {
    // The sink appends each line under the lock, because the client may report from its own
    // threads. The previous sink is kept so the destructor can put it back.
    previous_ = SetDiagnosticSink([this](std::string_view line) {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.emplace_back(line);
    });
  }
  ~DiagnosticRecorder() { SetDiagnosticSink(std::move(previous_)); }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> hold(lock_);
    // A copy is returned, so callers can inspect it while new lines keep arriving.
    return lines_;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  DiagnosticSink previous_;
};

}  // namespace event_track

#endif  // TESTS_ANALYTICS_DIAGNOSTIC_RECORDER_H_
