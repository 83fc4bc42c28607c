#include "analytics/diagnostics.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace event_track {

namespace {

// One lock for the sink so that lines written from several threads never interleave and a sink
// being replaced is never called half-destroyed.
std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

DiagnosticSink& Sink() {
  static DiagnosticSink sink;
  return sink;
}

}  // namespace

void WriteDiagnostic(std::string_view line) {
  std::lock_guard<std::mutex> hold(SinkLock());
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::cerr << line << '\n';
}

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace event_track
