#include "analytics/internal/json_text.h"

#include <locale>
#include <sstream>

namespace event_track::internal {

void AppendJsonString(std::string_view text, std::string* out) {
  out->reserve(out->size() + text.size() + 2);
  out->push_back('"');
  for (char c : text) {
    switch (c) {
      case '\b':
        out->append("\\b");
        break;
      case '\t':
        out->append("\\t");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\f':
        out->append("\\f");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      default:
        out->push_back(c);
    }
  }
  out->push_back('"');
}

void AppendJsonDouble(double value, std::string* out) {
  std::ostringstream stream;
  // The classic locale: a process locale with a decimal comma must not leak into the records.
  stream.imbue(std::locale::classic());
  stream << value;
  out->append(stream.str());
}

}  // namespace event_track::internal
