/*
 * Builds one JSON record per event and passes it to the staged consumer. Each record combines the
 * distinct id, the event name, the library fields, an optional project, the merged properties, a
 * time in milliseconds and the type "track". Super properties start with the library name and
 * version, can be extended from any thread, and are guarded by super_lock_. Track validates the
 * names, copies the super properties, merges in the event's own properties, and moves "$time" and
 * the project key out to top-level fields.
 */
#include "analytics/event_tracker.h"

#include <utility>

#include "analytics/internal/json_text.h"
#include "analytics/internal/name_checks.h"

namespace event_track {

EventTracker::EventTracker(std::string distinct_id,
                           LoginId login_id,
                           std::unique_ptr<StagedConsumer> consumer)
    : distinct_id_(std::move(distinct_id)), login_id_(login_id), consumer_(std::move(consumer)) {
  super_properties_.SetString("$lib", kLibName);
  super_properties_.SetString("$lib_version", kLibVersion);
}

EventTracker::~EventTracker() = default;

void EventTracker::RegisterSuperProperties(const PropertiesNode& properties) {
  // Refused pairs are removed from a copy, so the checks run outside the lock and only accepted
  // pairs are merged.
  PropertiesNode accepted = properties;
  for (const auto& [key, value] : properties.values()) {
    if (!internal::CheckProperty(key, value))
      accepted.Remove(key);
  }
  std::lock_guard<std::mutex> hold(super_lock_);
  super_properties_.MergeFrom(accepted);
}

PropertiesNode EventTracker::SuperProperties() const {
  std::lock_guard<std::mutex> hold(super_lock_);
  return super_properties_;
}

bool EventTracker::BuildRecord(const std::string& event,
                               const PropertiesNode& properties,
                               std::string* record) {
  // Both checks run before returning, so a bad event name is reported even when a key was already
  // refused.
  bool ok = internal::CheckPropertyKeys(properties);
  if (!internal::CheckVariableName(event, "Event Name"))
    ok = false;
  if (!ok)
    return false;

  // A copy taken under the lock keeps a concurrent registration from changing the record while it
  // is built.
  PropertiesNode merged = SuperProperties();
  merged.MergeFrom(properties);

  int64_t time = 0;
  // A given time becomes the top-level "time" and leaves the properties: seconds 1700000000 and
  // milliseconds 250 give 1700000000250.
  if (const ValueNode* value = merged.Find(PropertiesNode::kTimeKey)) {
    time = value->AsDateTime()->ToMilliseconds();
    merged.Remove(PropertiesNode::kTimeKey);
  } else {
    time = DateTime::Now().ToMilliseconds();
  }
  std::string project;
  bool has_project = false;
  // The project leaves the properties too and appears as a top-level field only when present.
  if (const ValueNode* value = merged.Find(PropertiesNode::kProjectKey)) {
    project = *value->AsString();
    has_project = true;
    merged.Remove(PropertiesNode::kProjectKey);
  }
  // The login marker is added only when the tracker was made with LoginId::kYes.
  if (login_id_ == LoginId::kYes)
    merged.SetBool("$is_login_id", true);

  std::string& out = *record;
  out.clear();
  out.append("{\"distinct_id\":");
  internal::AppendJsonString(distinct_id_, &out);
  out.append(",\"event\":");
  internal::AppendJsonString(event, &out);
  out.append(",\"lib\":{\"$lib\":\"");
  out.append(kLibName);
  out.append("\",\"$lib_method\":\"code\",\"$lib_version\":\"");
  out.append(kLibVersion);
  out.append("\"}");
  if (has_project) {
    out.append(",\"project\":");
    internal::AppendJsonString(project, &out);
  }
  out.append(",\"properties\":");
  merged.AppendJson(&out);
  out.append(",\"time\":");
  out.append(std::to_string(time));
  out.append(",\"type\":\"track\"}");
  return true;
}

bool EventTracker::Track(const std::string& event, const PropertiesNode& properties) {
  std::string record;
  if (!BuildRecord(event, properties, &record))
    return false;
  // The record is moved into the consumer; its result is Track's result.
  return consumer_->Add(std::move(record));
}

}  // namespace event_track
