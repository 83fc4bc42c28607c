// The event client of one process: turns an event name and its properties into a record, with the
// super properties merged in, and hands it to the consumer that queues, sends and stages records.
//
// A record is one JSON object, keys in this order:
//   {"distinct_id":"...","event":"...",
//    "lib":{"$lib":"cpp","$lib_method":"code","$lib_version":"0.7"},
//    "project":"..."            (only when the properties held "$project")
//    "properties":{...},         (merged; without "$time" and "$project")
//    "time":<ms since 1970>,"type":"track"}
//
// Thread-safe: any thread may track and flush. The process-wide instance is reached through the
// functions of event_track.h; tests make their own instances.
#ifndef ANALYTICS_EVENT_TRACKER_H_
#define ANALYTICS_EVENT_TRACKER_H_

#include <memory>
#include <mutex>
#include <string>

#include "analytics/properties_node.h"
#include "analytics/staged_consumer.h"

namespace event_track {

// Whether the distinct id is a login id: every event then carries "$is_login_id" = true.
enum class LoginId { kNo, kYes };

class EventTracker {
 public:
  static constexpr const char* kLibName = "cpp";
  static constexpr const char* kLibVersion = "0.7";

  // `distinct_id` must have passed the distinct id check.
  EventTracker(std::string distinct_id, LoginId login_id, std::unique_ptr<StagedConsumer> consumer);
  EventTracker(const EventTracker&) = delete;
  EventTracker& operator=(const EventTracker&) = delete;
  ~EventTracker();

  // Merges `properties` into the super properties (its values win). Keys that are not variable
  // names, and "$time" / "$project" of the wrong type, are refused one by one with a diagnostic:
  // they would otherwise spoil every later record.
  void RegisterSuperProperties(const PropertiesNode& properties);

  // Checks, builds and queues one record. False, with a diagnostic and nothing queued, when a
  // property key, "$time", "$project" or the event name is refused.
  bool Track(const std::string& event, const PropertiesNode& properties);

  // Builds the record text without queuing it; false as for Track.
  bool BuildRecord(const std::string& event, const PropertiesNode& properties, std::string* record);

  bool Flush() { return consumer_->Flush(); }

  // Saves the unsent records to the staging file; the tracker sends nothing afterwards.
  void SaveUnsentRecords() { consumer_->SaveToStagingFile(); }

  PropertiesNode SuperProperties() const;
  StagedConsumer& consumer() { return *consumer_; }

 private:
  const std::string distinct_id_;
  const LoginId login_id_;

  // Super properties may be registered while another thread tracks an event.
  mutable std::mutex super_lock_;
  PropertiesNode super_properties_;  // guarded by super_lock_

  std::unique_ptr<StagedConsumer> consumer_;
};

}  // namespace event_track

#endif  // ANALYTICS_EVENT_TRACKER_H_
