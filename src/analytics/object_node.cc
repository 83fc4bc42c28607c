/*
 * Stores typed property values in an ordered map and writes them out as compact JSON. SetDouble,
 * SetString and SetStringList check their input first and, on refusal, leave any value already
 * under the key untouched. The other setters overwrite unconditionally through insert_or_assign.
 * AppendJson walks the map in key order and hands each value's text to ValueNode::AppendJson.
 */
#include "analytics/object_node.h"

#include <cmath>
#include <utility>

#include "analytics/diagnostics.h"
#include "analytics/internal/json_text.h"
#include "analytics/internal/utf8_text.h"

namespace event_track::utils {

namespace {

// The string rule, with its diagnostic. The value is part of the line so that whoever reads the
// diagnostics can see which text the caller produced.
bool CheckStringValue(const std::string& key, std::string_view value) {
  // The size limit counts bytes and is checked before UTF-8: 8,193 bytes of valid text are still
  // refused.
  if (value.size() > ObjectNode::kMaxStringBytes) {
    WriteDiagnostic("String property '" + key + "' is too long, value: " + std::string(value));
    return false;
  }
  if (!internal::IsValidUtf8Text(value)) {
    WriteDiagnostic("String property '" + key + "' is not valid UTF-8 string, value: " + std::string(value));
    return false;
  }
  return true;
}

}  // namespace

void ObjectNode::SetInt64(const std::string& key, int64_t value) {
  values_.insert_or_assign(key, ValueNode::FromInt64(value));
}

bool ObjectNode::SetDouble(const std::string& key, double value) {
  // The refused value is formatted with the classic-locale writer so the diagnostic matches the
  // record format.
  if (!std::isfinite(value)) {
    std::string text;
    internal::AppendJsonDouble(value, &text);
    WriteDiagnostic("Number property '" + key + "' is not a finite number, value: " + text);
    return false;
  }
  values_.insert_or_assign(key, ValueNode::FromDouble(value));
  return true;
}

bool ObjectNode::SetString(const std::string& key, std::string_view value) {
  if (!CheckStringValue(key, value))
    return false;
  values_.insert_or_assign(key, ValueNode::FromString(std::string(value)));
  return true;
}

bool ObjectNode::SetStringList(const std::string& key, std::vector<std::string> value) {
  // The first bad item refuses the list: {"a", "\x01"} fails on its second item, and nothing is
  // stored.
  for (const std::string& item : value) {
    if (!CheckStringValue(key, item))
      return false;
  }
  values_.insert_or_assign(key, ValueNode::FromStringList(std::move(value)));
  return true;
}

void ObjectNode::SetDateTime(const std::string& key, DateTime value) {
  values_.insert_or_assign(key, ValueNode::FromDateTime(value));
}

void ObjectNode::SetDateTime(const std::string& key, int64_t seconds, int milliseconds) {
  SetDateTime(key, DateTime{seconds, milliseconds});
}

void ObjectNode::SetBool(const std::string& key, bool value) {
  values_.insert_or_assign(key, ValueNode::FromBool(value));
}

void ObjectNode::SetObject(const std::string& key, const ObjectNode& value) {
  values_.insert_or_assign(key, ValueNode::FromObject(value));
}

// Values are copied without checks again, as each was checked when set on `other`.
void ObjectNode::MergeFrom(const ObjectNode& other) {
  for (const auto& [key, value] : other.values_)
    values_.insert_or_assign(key, value);
}

void ObjectNode::Remove(const std::string& key) {
  values_.erase(key);
}

// The pointer refers into the map and stays valid until that key is removed or the node is
// destroyed.
const ValueNode* ObjectNode::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string ObjectNode::ToJson() const {
  std::string out;
  AppendJson(&out);
  return out;
}

void ObjectNode::AppendJson(std::string* out) const {
  out->push_back('{');
  bool first = true;
  // The map orders keys by bytes, so "Zeta" (0x5A) is written before "alpha" (0x61).
  for (const auto& [key, value] : values_) {
    if (!first)
      out->push_back(',');
    first = false;
    out->push_back('"');
    out->append(key);
    out->append("\":");
    value.AppendJson(out);
  }
  out->push_back('}');
}

}  // namespace event_track::utils
