/*
 * Checks event names, distinct ids and property keys against the naming rules, writing one
 * diagnostic per refusal. CheckPropertyKeys passes each top-level property to CheckProperty, which
 * checks the key, walks any nested object through CheckNestedKeys and checks the types of "$time"
 * and "$project". No walk stops at the first fault, so the caller sees a diagnostic for every bad
 * key.
 */
#include "analytics/internal/name_checks.h"

#include <string>

#include "analytics/diagnostics.h"
#include "analytics/properties_node.h"

namespace event_track::internal {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Nested keys only get the variable-name rule; the "$time" and "$project" type rules apply at the
// top level alone.
bool CheckNestedKeys(const utils::ObjectNode& object) {
  bool ok = true;
  for (const auto& [key, value] : object.values()) {
    if (!CheckVariableName(key, "Property Key"))
      ok = false;
    if (const utils::ObjectNode* nested = value.AsObject()) {
      if (!CheckNestedKeys(*nested))
        ok = false;
    }
  }
  return ok;
}

}  // namespace

bool CheckDistinctId(std::string_view distinct_id) {
  if (distinct_id.empty()) {
    WriteDiagnostic("The Distinct ID is empty.");
    return false;
  }
  if (distinct_id.size() > kMaxDistinctIdBytes) {
    WriteDiagnostic("The Distinct ID is too long, max length is 255.");
    return false;
  }
  return true;
}

bool CheckVariableName(std::string_view value, std::string_view what) {
  // Length is judged in bytes before any character is read: a 101-byte name gets the "empty or too
  // long" line only.
  if (value.empty() || value.size() > kMaxNameBytes) {
    WriteDiagnostic("The " + std::string(what) + " is empty or too long, max length is 100");
    return false;
  }
  // "9lives" fails on its first byte. Bytes of 0x80 and above are neither letters nor digits, so
  // any non-ASCII name is refused.
  bool valid = IsLetter(value[0]) || value[0] == '_' || value[0] == '$';
  for (size_t i = 1; valid && i < value.size(); ++i) {
    const char c = value[i];
    valid = IsLetter(c) || IsDigit(c) || c == '_' || c == '$';
  }
  if (!valid) {
    WriteDiagnostic("The " + std::string(what) + " need to be a valid variable name.");
    return false;
  }
  return true;
}

bool CheckProperty(const std::string& key, const ValueNode& value) {
  bool ok = CheckVariableName(key, "Property Key");
  if (const utils::ObjectNode* nested = value.AsObject()) {
    if (!CheckNestedKeys(*nested))
      ok = false;
  }
  // The key rule and the type rules are all applied, so one property can yield several
  // diagnostics.
  if (key == PropertiesNode::kTimeKey && !value.AsDateTime()) {
    WriteDiagnostic("The property '$time' should be DateTime type.");
    ok = false;
  }
  if (key == PropertiesNode::kProjectKey && !value.AsString()) {
    WriteDiagnostic("The property '$project' should be String type.");
    ok = false;
  }
  return ok;
}

bool CheckPropertyKeys(const utils::ObjectNode& properties) {
  bool ok = true;
  for (const auto& [key, value] : properties.values()) {
    if (!CheckProperty(key, value))
      ok = false;
  }
  return ok;
}

}  // namespace event_track::internal
