// AnalyticsReporter: the installer's side of the event client. It starts the client with the
// installer's settings, keeps the common properties that go with every event, and sends each event
// at once (track, then flush), so that only events the service did not take stay queued.
//
//   event_track::AnalyticsReporter& reporter = event_track::AnalyticsReporter::Get();
//   reporter.Start(settings);                                   // "file_thread", once
//   reporter.PostEvent("Downloader_Download_Launch", "Downloader_Download_Launch failed.");
//   reporter.ReportEventAsync("Downloader_Exit", "exit_reason", "CPU");
//   reporter.Stop();                                            // after the installation
//
// Threads: Start on "file_thread" before any report; ReportEvent on the calling thread; PostEvent
// and ReportEventAsync from any thread, sent on "io_thread". A small lock keeps the settings and
// the started state; the client's own locks serialise the queue and the sending.
#ifndef ANALYTICS_ANALYTICS_REPORTER_H_
#define ANALYTICS_ANALYTICS_REPORTER_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace event_track {

// The event name of every installer event except the finished installation.
inline constexpr char kDownloaderEvent[] = "corvane_downloader";
// The event name of the finished installation.
inline constexpr char kInstallFinishedEvent[] = "kova_downloader";
// The path and query of the collection service's address.
inline constexpr char kAnalyticsPath[] = "/sa?project=default";
// The key that carries what happened.
inline constexpr char kActionKey[] = "action";
// What a report that is not sent writes to the log, unless its site names its own line.
inline constexpr char kReportFailedLine[] = "DoLogger failed.";

using EventProperties = std::vector<std::pair<std::string, std::string>>;

class AnalyticsReporter {
 public:
  struct Settings {
    std::string staging_file;  // Windows path in the ANSI code page.
    std::string server_url;    // Ends in kAnalyticsPath.
    std::string distinct_id;   // The machine id.
    size_t max_records = 200;
    EventProperties common_properties;
    // Where the reporter's own log lines go ("analytics sdk init failed!", the failure lines).
    void (*log_line)(const std::string& text) = nullptr;
  };

  // The process's reporter.
  static AnalyticsReporter& Get();

  // Where a report made before Start takes the settings from (an event can come before the
  // start-up checks have started the client: a click before the window has appeared).
  void SetSettingsSource(std::function<Settings()> source);

  AnalyticsReporter() = default;
  AnalyticsReporter(const AnalyticsReporter&) = delete;
  AnalyticsReporter& operator=(const AnalyticsReporter&) = delete;

  // Starts the client and registers the common properties. False (and "analytics sdk init
  // failed!" in the log) when the client could not be made; every report then tries again.
  bool Start(Settings settings);

  // Tracks `event` with `properties` and flushes the queue. True when the flush delivered
  // everything queued. False without sending when the client cannot be started or was stopped.
  bool ReportEvent(const std::string& event, const EventProperties& properties);

  // Posts to "io_thread": ReportEvent(kDownloaderEvent, {action}); `failure_line` is logged when
  // it returns false.
  void PostEvent(const std::string& action, const std::string& failure_line);

  // Posts to "io_thread": ReportEvent(kDownloaderEvent, {action, extra key: extra value});
  // kReportFailedLine is logged when it returns false.
  void ReportEventAsync(const std::string& action,
                        const std::string& extra_key,
                        const std::string& extra_value);

  // Stages the unsent records for the next run and ends the client. No report is sent afterwards.
  void Stop();

  bool started() const;

  // Forgets settings and state (the client is shut down first); tests only.
  void ResetForTesting();

 private:
  // Requires lock_. Makes the client and registers the common properties.
  bool StartClientLocked();
  void PostReport(EventProperties properties, std::string failure_line);
  void Log(const std::string& text) const;

  mutable std::mutex lock_;
  Settings settings_;
  std::function<Settings()> settings_source_;
  // Read by reports on any thread without the lock.
  std::atomic<void (*)(const std::string&)> log_line_{nullptr};
  bool configured_ = false;
  bool started_ = false;
  bool stopped_ = false;
};

}  // namespace event_track

#endif  // ANALYTICS_ANALYTICS_REPORTER_H_
