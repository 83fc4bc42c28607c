/*
 * Assembles the analytics reporter's settings from the run settings and the machine's facts, and
 * starts the reporter with them. InstallerAnalyticsSettings is also registered by the start-up
 * code as the reporter's settings source. The settings can therefore be rebuilt later, not only at
 * start.
 */
#include "UI/installer_analytics.h"

#include "UI/workflow_log.h"
#include "app/run_settings.h"
#include "platform/text_encoding.h"
#include "sysutil/machine_facts.h"
#include "sysutil/machine_id.h"
#include "sysutil/os_version.h"

namespace ui {

event_track::AnalyticsReporter::Settings InstallerAnalyticsSettings() {
  const app::RunSettings& settings = app::GetRunSettings();
  event_track::AnalyticsReporter::Settings reporter;
  // The staging path is built in ANSI from the run's data folder.
  reporter.staging_file = platform::WideToAnsi(settings.data_dir) + "\\staging_file";
  reporter.server_url = std::string(kAnalyticsHost) + event_track::kAnalyticsPath;
  reporter.distinct_id = sysutil::GetMachineId();
  reporter.max_records = 200;
  // These properties go with every event. channel_token falls back to default_channel_token when
  // the run has no token.
  reporter.common_properties = {
      {"mac_address", sysutil::GetMacAddress()},
      {"$app_version", settings.player_version},
      {"$os", "windows"},
      {"os_version", sysutil::GetOsVersionName()},
      {"language", platform::WideToAnsi(settings.language_key)},
      {"product", "Corvane"},
      {"type", settings.run_mode},
      {"channel_token", settings.token.empty() ? settings.default_channel_token : settings.token},
  };
  // The reporter's own log lines are routed into the workflow log.
  reporter.log_line = &WorkflowLogLine;
  return reporter;
}

bool StartInstallerAnalytics() {
  return event_track::AnalyticsReporter::Get().Start(InstallerAnalyticsSettings());
}

}  // namespace ui
