// The properties of one event, or the super properties merged into every event: an ObjectNode
// whose keys must be variable names (checked when the event is tracked), with two keys of fixed
// type the tracker reads and removes:
//   "$time"    a DateTime: when the event happened (otherwise the moment it is tracked);
//   "$project" a string: the project the record is filed under.
#ifndef ANALYTICS_PROPERTIES_NODE_H_
#define ANALYTICS_PROPERTIES_NODE_H_

#include "analytics/object_node.h"

namespace event_track {

class PropertiesNode : public utils::ObjectNode {
 public:
  static constexpr const char* kTimeKey = "$time";
  static constexpr const char* kProjectKey = "$project";
};

}  // namespace event_track

#endif  // ANALYTICS_PROPERTIES_NODE_H_
