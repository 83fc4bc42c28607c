/*
 * Builds typed event values through factories that each place their argument into the matching
 * alternative of the variant, and writes any value as JSON text. type() turns the variant's active
 * index into the Type enum, and AppendJson switches on that Type. Each case then reads through the
 * accessor for the same alternative, so the pointer it dereferences is never null. Strings and
 * string lists go through the shared JSON text helpers, while DateTime and nested objects write
 * themselves.
 */
#include "analytics/value_node.h"

#include <utility>

#include "analytics/internal/json_text.h"
#include "analytics/object_node.h"

namespace event_track {

ValueNode ValueNode::FromInt64(int64_t value) {
  // std::in_place_type names the alternative outright, so an int64_t is stored as int64_t and
  // never picked by overload resolution among double and bool.
  return ValueNode(Storage(std::in_place_type<int64_t>, value));
}

ValueNode ValueNode::FromDouble(double value) {
  return ValueNode(Storage(std::in_place_type<double>, value));
}

ValueNode ValueNode::FromString(std::string value) {
  return ValueNode(Storage(std::in_place_type<std::string>, std::move(value)));
}

ValueNode ValueNode::FromStringList(std::vector<std::string> value) {
  return ValueNode(Storage(std::in_place_type<std::vector<std::string>>, std::move(value)));
}

ValueNode ValueNode::FromDateTime(DateTime value) {
  return ValueNode(Storage(std::in_place_type<DateTime>, value));
}

ValueNode ValueNode::FromBool(bool value) {
  return ValueNode(Storage(std::in_place_type<bool>, value));
}

ValueNode ValueNode::FromObject(const utils::ObjectNode& value) {
  // The object is copied once into a new shared const instance; later copies of this ValueNode
  // share that instance.
  return ValueNode(Storage(std::in_place_type<std::shared_ptr<const utils::ObjectNode>>,
                           std::make_shared<const utils::ObjectNode>(value)));
}

ValueNode::Type ValueNode::type() const {
  // The Type enumerators must stay in the same order as the Storage alternatives: a bool sits at
  // index 5 and maps to kBool.
  return static_cast<Type>(value_.index());
}

const utils::ObjectNode* ValueNode::AsObject() const {
  const auto* object = std::get_if<std::shared_ptr<const utils::ObjectNode>>(&value_);
  // Null when another alternative is held; make_shared never leaves the held pointer empty.
  return object ? object->get() : nullptr;
}

void ValueNode::AppendJson(std::string* out) const {
  switch (type()) {
    case Type::kInt64:
      out->append(std::to_string(*AsInt64()));
      break;
    case Type::kDouble:
      internal::AppendJsonDouble(*AsDouble(), out);
      break;
    case Type::kString:
      internal::AppendJsonString(*AsString(), out);
      break;
    case Type::kStringList: {
      out->push_back('[');
      bool first = true;
      for (const std::string& item : *AsStringList()) {
        // A comma goes before every item but the first: {"a","b"} gives ["a","b"], and an empty
        // list gives [].
        if (!first)
          out->push_back(',');
        first = false;
        internal::AppendJsonString(item, out);
      }
      out->push_back(']');
      break;
    }
    case Type::kDateTime:
      AsDateTime()->AppendJson(out);
      break;
    case Type::kBool:
      out->append(*AsBool() ? "true" : "false");
      break;
    case Type::kObject:
      AsObject()->AppendJson(out);
      break;
  }
}

}  // namespace event_track
