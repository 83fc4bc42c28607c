// The installer's analytics set-up: the event client started through the reporter with the run's
// staging file, the collection address, the machine id and the common properties of every event.
//
// Thread: StartInstallerAnalytics on "file_thread" (step two of the start-up checks).
#ifndef UI_INSTALLER_ANALYTICS_H_
#define UI_INSTALLER_ANALYTICS_H_

#include "analytics/analytics_reporter.h"

namespace ui {

// The collection service: the production host, reached through the machine's host mapping.
inline constexpr char kAnalyticsHost[] = "https://analytics.corvane.com";

// The reporter's settings from the run settings and the machine's facts.
event_track::AnalyticsReporter::Settings InstallerAnalyticsSettings();

// Starts the reporter; false (logged) when the client could not be made.
bool StartInstallerAnalytics();

}  // namespace ui

#endif  // UI_INSTALLER_ANALYTICS_H_
