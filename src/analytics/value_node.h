// One typed property value of an event and its JSON form.
//
//   64-bit integer  -> decimal digits           double -> as a default-formatted stream writes it
//   string          -> quoted with escapes      list of strings -> ["a","b"]
//   DateTime        -> "YYYY-MM-DD hh:mm:ss.mmm" in local time
//   bool            -> true / false             object -> a nested {...}
//
// A value is immutable once made; copying one is cheap (a nested object is shared, read-only).
#ifndef ANALYTICS_VALUE_NODE_H_
#define ANALYTICS_VALUE_NODE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "analytics/date_time.h"

namespace event_track {

namespace utils {
class ObjectNode;
}  // namespace utils

class ValueNode {
 public:
  enum class Type { kInt64, kDouble, kString, kStringList, kDateTime, kBool, kObject };

  // Factories rather than converting constructors: a literal 1 must not silently become a bool or
  // a double, and "text" must not become a bool.
  static ValueNode FromInt64(int64_t value);
  static ValueNode FromDouble(double value);
  static ValueNode FromString(std::string value);
  static ValueNode FromStringList(std::vector<std::string> value);
  static ValueNode FromDateTime(DateTime value);
  static ValueNode FromBool(bool value);
  static ValueNode FromObject(const utils::ObjectNode& value);

  Type type() const;

  // Typed access: null when the value is of another type.
  const int64_t* AsInt64() const { return std::get_if<int64_t>(&value_); }
  const double* AsDouble() const { return std::get_if<double>(&value_); }
  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const std::vector<std::string>* AsStringList() const {
    return std::get_if<std::vector<std::string>>(&value_);
  }
  const DateTime* AsDateTime() const { return std::get_if<DateTime>(&value_); }
  const bool* AsBool() const { return std::get_if<bool>(&value_); }
  const utils::ObjectNode* AsObject() const;

  void AppendJson(std::string* out) const;

 private:
  using Storage = std::variant<int64_t,
                               double,
                               std::string,
                               std::vector<std::string>,
                               DateTime,
                               bool,
                               std::shared_ptr<const utils::ObjectNode>>;

  explicit ValueNode(Storage value) : value_(std::move(value)) {}

  Storage value_;
};

}  // namespace event_track

#endif  // ANALYTICS_VALUE_NODE_H_
