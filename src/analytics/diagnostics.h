// The event client's diagnostic stream: one text line per refused name, key or value, per failed
// send or compression, and (when verbose) per queued or flushed record.
//
// The installer has no console, so nobody reads these lines by default; they go to standard error
// unless a sink is installed (the installer may route them to its log, a test collects them).
// Thread-safe: any thread may write while another installs a sink.
#ifndef ANALYTICS_DIAGNOSTICS_H_
#define ANALYTICS_DIAGNOSTICS_H_

#include <functional>
#include <string>
#include <string_view>

namespace event_track {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Writes one diagnostic line (without its line end) to the current sink.
void WriteDiagnostic(std::string_view line);

// Replaces the sink; an empty function restores standard error. Returns the previous sink so that
// a caller can put it back. The sink is called with an internal lock held: it must not call
// SetDiagnosticSink itself.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

}  // namespace event_track

#endif  // ANALYTICS_DIAGNOSTICS_H_
