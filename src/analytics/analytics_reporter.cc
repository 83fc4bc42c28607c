/*
 * A single process-wide reporter that configures and starts the event client, then tracks and
 * flushes each event right away. Settings come from Start or, for reports made earlier, from the
 * settings source, which is pulled at most once. lock_ guards the settings and the configured,
 * started and stopped flags, while log_line_ is read without it. Asynchronous reports carry copies
 * of their properties to "io_thread" and call ReportEvent there. Stop ends reporting until Start
 * or ResetForTesting clears the stopped flag.
 */
#include "analytics/analytics_reporter.h"

#include "analytics/event_track.h"
#include "analytics/properties_node.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"

namespace event_track {

namespace {

// Each pair is set as a string property, in the vector's order.
PropertiesNode ToNode(const EventProperties& properties) {
  PropertiesNode node;
  for (const auto& [key, value] : properties)
    node.SetString(key, value);
  return node;
}

}  // namespace

AnalyticsReporter& AnalyticsReporter::Get() {
  // The reporter is never deleted: a pointer in a function-local static is not destroyed at exit,
  // so tasks still running then find it alive.
  static AnalyticsReporter* reporter = new AnalyticsReporter;
  return *reporter;
}

void AnalyticsReporter::SetSettingsSource(std::function<Settings()> source) {
  std::lock_guard<std::mutex> hold(lock_);
  settings_source_ = std::move(source);
}

bool AnalyticsReporter::Start(Settings settings) {
  std::lock_guard<std::mutex> hold(lock_);
  settings_ = std::move(settings);
  // The log function is copied into the atomic so that Log can read it on any thread without
  // lock_.
  log_line_ = settings_.log_line;
  configured_ = true;
  // Clearing stopped_ lets a Start after Stop report again.
  stopped_ = false;
  // configured_ stays true on failure, so every later ReportEvent calls StartClientLocked again
  // instead of giving up.
  if (!StartClientLocked()) {
    Log("analytics sdk init failed!");
    return false;
  }
  return true;
}

bool AnalyticsReporter::StartClientLocked() {
  started_ = InitEventTracker(settings_.staging_file, settings_.server_url, settings_.distinct_id,
                              LoginId::kNo, settings_.max_records);
  // Super properties are registered only once a client exists; a failed start registers them on
  // the retry that succeeds.
  if (started_)
    RegisterSuperProperties(ToNode(settings_.common_properties));
  return started_;
}

bool AnalyticsReporter::ReportEvent(const std::string& event, const EventProperties& properties) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A stopped client stays stopped: its records are staged and belong to the next run.
    if (stopped_)
      return false;
    // The source is used once: configured_ stays true afterwards, even if the start below fails.
    if (!configured_ && settings_source_) {
      settings_ = settings_source_();
      log_line_ = settings_.log_line;
      configured_ = true;
    }
    if (!configured_)
      return false;
    // The lock is released before Track and Flush, so a slow send does not block Start, Stop or
    // other reports on lock_.
    if (!started_ && !StartClientLocked())
      return false;
  }
  if (!Track(event, ToNode(properties)))
    return false;
  // The event is queued even when Flush fails; false then means only that not everything queued
  // was delivered.
  return Flush();
}

void AnalyticsReporter::PostEvent(const std::string& action, const std::string& failure_line) {
  PostReport({{kActionKey, action}}, failure_line);
}

void AnalyticsReporter::ReportEventAsync(const std::string& action,
                                         const std::string& extra_key,
                                         const std::string& extra_value) {
  PostReport({{kActionKey, action}, {extra_key, extra_value}}, kReportFailedLine);
}

void AnalyticsReporter::PostReport(EventProperties properties, std::string failure_line) {
  base::MessageLoop* io_loop = base::GetThreadLoop(base::kIoThread);
  // Without an io loop the event is dropped and only its failure line is logged.
  if (!io_loop) {
    Log(failure_line);
    return;
  }
  io_loop->PostTask(
      base::BindLambda([this, properties = std::move(properties), failure_line = std::move(failure_line)] {
        // `this` is safe to capture because the reporter is never destroyed.
        if (!ReportEvent(kDownloaderEvent, properties))
          Log(failure_line);
      }));
}

void AnalyticsReporter::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  // Shut down even when the client never started.
  ShutdownEventTracker();
  started_ = false;
  stopped_ = true;
}

bool AnalyticsReporter::started() const {
  std::lock_guard<std::mutex> hold(lock_);
  return started_;
}

void AnalyticsReporter::ResetForTesting() {
  std::lock_guard<std::mutex> hold(lock_);
  ShutdownEventTracker();
  settings_ = Settings();
  settings_source_ = nullptr;
  log_line_ = nullptr;
  configured_ = false;
  started_ = false;
  stopped_ = false;
}

void AnalyticsReporter::Log(const std::string& text) const {
  // Lines are dropped until a settings object with a log function has been applied.
  if (auto* log_line = log_line_.load())
    log_line(text);
}

}  // namespace event_track
