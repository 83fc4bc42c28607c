#include "net/download/download_info_answer.h"

#include <charconv>
#include <limits>
#include <memory>

#include <json/json.h>

namespace net {

namespace {

// Reads a member as an integer the way an on-demand conversion would, but refuses what it cannot
// read honestly (text that is not a decimal number, a number outside the range).
bool ReadInteger(const Json::Value& value, int64_t min, int64_t max, int64_t* out) {
  if (value.isNull()) {
    *out = 0;
    return true;
  }
  if (value.isBool()) {
    *out = value.asBool() ? 1 : 0;
    return true;
  }
  if (value.isInt64()) {
    const int64_t v = value.asInt64();
    if (v < min || v > max)
      return false;
    *out = v;
    return true;
  }
  if (value.isDouble()) {
    const double d = value.asDouble();
    // The upper bound is exclusive at max + 1: the 64-bit max itself rounds up to 2^63 as a
    // double, and 2^63 does not convert. max + 1 is exact for every bound used here.
    if (!(d >= static_cast<double>(min) && d < static_cast<double>(max) + 1.0))
      return false;
    *out = static_cast<int64_t>(d);
    return true;
  }
  if (value.isString()) {
    const std::string text = value.asString();
    int64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || v < min || v > max)
      return false;
    *out = v;
    return true;
  }
  return false;  // Objects, arrays, numbers too large for 64 bits.
}

std::string ReadText(const Json::Value& value) {
  if (value.isString())
    return value.asString();
  if (value.isNull() || value.isObject() || value.isArray())
    return std::string();
  return value.asString();  // Numbers and booleans convert to their text.
}

}  // namespace

std::string BuildInfoAddress(std::string_view prefix,
                             std::string_view channel,
                             std::string_view player_version,
                             std::string_view language_code) {
  std::string address(prefix);
  address.append("channel=").append(channel);
  address.append("&clientVersion=").append(player_version);
  address.append("&lan=").append(language_code);
  return address;
}

DownloadInfoAnswer ParseDownloadInfoAnswer(std::string_view body) {
  DownloadInfoAnswer answer;
  Json::Value root;
  try {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors))
      return answer;
  } catch (const std::exception&) {
    return answer;  // Nesting deeper than the reader allows.
  }
  if (!root.isObject())
    return answer;

  int64_t code = 0;
  if (!ReadInteger(root["code"], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                   &code)) {
    return answer;
  }
  answer.code = static_cast<int32_t>(code);
  if (answer.code != 0) {
    answer.outcome = InfoOutcome::kCodeNotZero;
    return answer;
  }
  const Json::Value& data = root["data"];
  if (!data.isObject()) {
    answer.outcome = InfoOutcome::kNoData;
    return answer;
  }
  const Json::Value& file_info = data["fileInfo"];
  if (file_info.isObject()) {
    int64_t size = 0;
    if (!ReadInteger(file_info["size"], 0, std::numeric_limits<int64_t>::max(), &size))
      return answer;  // kMalformed: a length that cannot be a length.
    answer.has_file_info = true;
    answer.size = size;
    answer.url = ReadText(file_info["url"]);
    answer.version = ReadText(file_info["version"]);
    answer.md5 = ReadText(file_info["md5"]);
    answer.sha256 = ReadText(file_info["sha256"]);
  }
  answer.language = ReadText(data["lan"]);
  answer.outcome = InfoOutcome::kOk;
  return answer;
}

}  // namespace net
