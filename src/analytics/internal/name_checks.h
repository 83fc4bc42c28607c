// The checks an event passes before it becomes a record. Each refusal writes one diagnostic line
// in the wording the collection service's operators know, for example
//   "The Event Name need to be a valid variable name."
#ifndef ANALYTICS_INTERNAL_NAME_CHECKS_H_
#define ANALYTICS_INTERNAL_NAME_CHECKS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "analytics/object_node.h"

namespace event_track::internal {

constexpr size_t kMaxDistinctIdBytes = 255;
constexpr size_t kMaxNameBytes = 100;

// The distinct id: 1 to 255 bytes of any content.
bool CheckDistinctId(std::string_view distinct_id);

// An event name (`what` = "Event Name") or property key (`what` = "Property Key"): 1 to 100
// bytes; a letter, "_" or "$" first, then letters, digits, "_" or "$" (ASCII only).
bool CheckVariableName(std::string_view value, std::string_view what);

// One property: its key (and the keys of an object nested in its value) are variable names; the
// value of "$time" is a DateTime and that of "$project" a string.
bool CheckProperty(const std::string& key, const ValueNode& value);

// Every key of `properties`, and of the objects nested in it, is a variable name; "$time", when
// present, is a DateTime and "$project" a string. Checks all and reports each fault.
bool CheckPropertyKeys(const utils::ObjectNode& properties);

}  // namespace event_track::internal

#endif  // ANALYTICS_INTERNAL_NAME_CHECKS_H_
