// A JSON object of typed values keyed by narrow strings, written in ascending byte order of the
// keys: the properties of an event, and the nested objects inside them.
//
// Setting a string checks it first: more than 8,192 bytes, or text that is not valid UTF-8 (see
// internal/utf8_text.h), and the property is not set; a diagnostic line names the key and value.
//
//   event_track::PropertiesNode p;
//   p.SetString("action", "Downloader_Download_Start");
//   p.ToJson();  // {"action":"Downloader_Download_Start"}
//
// Keys are written between quotes as they are, without escapes: the tracker refuses keys that
// are not variable names before a record is built. Not thread-safe; a node is built on one thread
// and then handed over (copied) to the tracker.
#ifndef ANALYTICS_OBJECT_NODE_H_
#define ANALYTICS_OBJECT_NODE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/date_time.h"
#include "analytics/value_node.h"

namespace event_track::utils {

class ObjectNode {
 public:
  // The longest string value a property may hold, in bytes.
  static constexpr size_t kMaxStringBytes = 8192;

  using Values = std::map<std::string, ValueNode>;

  ObjectNode() = default;
  ObjectNode(const ObjectNode&) = default;
  ObjectNode& operator=(const ObjectNode&) = default;
  ObjectNode(ObjectNode&&) = default;
  ObjectNode& operator=(ObjectNode&&) = default;
  virtual ~ObjectNode() = default;

  void SetInt64(const std::string& key, int64_t value);
  // False (and a diagnostic) for NaN and the infinities, which have no JSON form.
  bool SetDouble(const std::string& key, double value);
  // False (and a diagnostic) when the value is too long or not valid UTF-8.
  bool SetString(const std::string& key, std::string_view value);
  // Every item obeys the string rule; one bad item refuses the whole list.
  bool SetStringList(const std::string& key, std::vector<std::string> value);
  void SetDateTime(const std::string& key, DateTime value);
  void SetDateTime(const std::string& key, int64_t seconds, int milliseconds);
  void SetBool(const std::string& key, bool value);
  void SetObject(const std::string& key, const ObjectNode& value);

  // Copies every value of `other` over this one's (the other's value wins on a shared key).
  void MergeFrom(const ObjectNode& other);

  void Remove(const std::string& key);
  // Null when the key is not set.
  const ValueNode* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return values_.count(key) != 0; }
  bool empty() const { return values_.empty(); }
  size_t size() const { return values_.size(); }
  const Values& values() const { return values_; }

  // "{" + "\"key\":value" pairs separated by "," in key order + "}".
  std::string ToJson() const;
  void AppendJson(std::string* out) const;

 private:
  Values values_;
};

}  // namespace event_track::utils

#endif  // ANALYTICS_OBJECT_NODE_H_
