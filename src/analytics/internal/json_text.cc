#include "analytics/internal/json_text.h"

#include <json/writer.h>

#include <locale>
#include <sstream>

namespace event_track::internal {

namespace {

// jsoncpp on one line with UTF-8 kept as it is.
Json::StreamWriterBuilder CompactUtf8Writer() {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return builder;
}

}  // namespace

void AppendJsonString(std::string_view text, std::string* out) {
  static const Json::StreamWriterBuilder writer = CompactUtf8Writer();
  out->append(Json::writeString(writer, Json::Value(text.data(), text.data() + text.size())));
}

void AppendJsonDouble(double value, std::string* out) {
  std::ostringstream stream;
  // The classic locale: a process locale with a decimal comma must not leak into the records.
  stream.imbue(std::locale::classic());
  stream << value;
  out->append(stream.str());
}

}  // namespace event_track::internal
