#include "analytics/event_track.h"

#include <memory>
#include <mutex>
#include <utility>

#include "analytics/batch_sender.h"
#include "analytics/diagnostics.h"
#include "analytics/internal/name_checks.h"
#include "analytics/staged_consumer.h"
#include "platform/network_settings.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"

namespace event_track {

namespace {

// The instance is shared rather than owned outright so that a Track or Flush running on another
// thread keeps it alive while ShutdownEventTracker takes it away.
std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<EventTracker>& Instance() {
  static std::shared_ptr<EventTracker> instance;
  return instance;
}

std::shared_ptr<EventTracker> CurrentTracker() {
  std::lock_guard<std::mutex> hold(InstanceLock());
  return Instance();
}

// The staging file is named the Windows way (the installer's data folder, in the ANSI code page);
// it is read and written on this machine through the drive map.
std::string StagingFileHostPath(const std::string& staging_file) {
  const platform::TranslatedPath path = platform::WindowsToHostPath(platform::AnsiToWide(staging_file));
  if (!path) {
    WriteDiagnostic("EventTrack SDK staging file '" + staging_file + "' cannot be used: " +
                    platform::PathErrorMessage(path.error) + "; unsent records will not be kept");
    return std::string();
  }
  return path.host_path;
}

}  // namespace

bool InitEventTracker(const std::string& staging_file,
                      const std::string& server_url,
                      const std::string& distinct_id,
                      LoginId login_id,
                      size_t max_records) {
  if (!internal::CheckDistinctId(distinct_id))
    return false;
  std::lock_guard<std::mutex> hold(InstanceLock());
  if (Instance())
    return true;
  const platform::NetworkSettings network = platform::GetNetworkSettings();
  BatchSender::Route route;
  route.connect_to = network.connect_to;
  route.ca_file = network.ca_file;
  auto consumer = std::make_unique<StagedConsumer>(
      StagingFileHostPath(staging_file), std::make_unique<BatchSender>(server_url, std::move(route)),
      max_records);
  Instance() = std::make_shared<EventTracker>(distinct_id, login_id, std::move(consumer));
  return true;
}

void RegisterSuperProperties(const PropertiesNode& properties) {
  if (std::shared_ptr<EventTracker> tracker = CurrentTracker())
    tracker->RegisterSuperProperties(properties);
}

bool Track(const std::string& event, const PropertiesNode& properties) {
  std::shared_ptr<EventTracker> tracker = CurrentTracker();
  return tracker && tracker->Track(event, properties);
}

bool Flush() {
  std::shared_ptr<EventTracker> tracker = CurrentTracker();
  return tracker && tracker->Flush();
}

void ShutdownEventTracker() {
  std::shared_ptr<EventTracker> tracker;
  {
    std::lock_guard<std::mutex> hold(InstanceLock());
    tracker = std::move(Instance());
    Instance().reset();
  }
  if (tracker)
    tracker->SaveUnsentRecords();
}

}  // namespace event_track
