// The process-wide event client: one instance, made by InitEventTracker and destroyed by
// ShutdownEventTracker.
//
//   event_track::InitEventTracker("C:\\Users\\me\\AppData\\...\\staging_file",
//                                 "https://collector.example/sa?project=default", machine_id,
//                                 event_track::LoginId::kNo, 200);
//   event_track::PropertiesNode p;
//   p.SetString("action", "Downloader_Download_Start");
//   event_track::Track("corvane_downloader", p);
//   event_track::Flush();
//   event_track::ShutdownEventTracker();  // what was not sent waits in the staging file
//
// Thread: InitEventTracker before other threads report events; Track and Flush from any thread.
// Without an instance (before Init, after Shutdown) every call does nothing and reports false.
#ifndef ANALYTICS_EVENT_TRACK_H_
#define ANALYTICS_EVENT_TRACK_H_

#include <cstddef>
#include <string>

#include "analytics/event_tracker.h"
#include "analytics/properties_node.h"

namespace event_track {

// Makes the instance. `staging_file` is a Windows path in the ANSI code page; `server_url` the
// collection service's address, reached through the machine's network settings (host mapping and
// the CA file TLS verification trusts). False when the distinct id is refused (empty or longer
// than 255 bytes). A second call keeps the instance that exists and returns true.
bool InitEventTracker(const std::string& staging_file,
                      const std::string& server_url,
                      const std::string& distinct_id,
                      LoginId login_id,
                      size_t max_records);

// Merges into the super properties of every later event; nothing without an instance.
void RegisterSuperProperties(const PropertiesNode& properties);

// True when the record was built and queued.
bool Track(const std::string& event, const PropertiesNode& properties);

// True when every queued record (those left by an earlier run included) was delivered.
bool Flush();

// Writes the unsent records to the staging file and destroys the instance. Sends nothing.
void ShutdownEventTracker();

}  // namespace event_track

#endif  // ANALYTICS_EVENT_TRACK_H_
