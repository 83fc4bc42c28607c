/*
 * Reads the system clock as seconds and milliseconds, turns such a time into 64-bit milliseconds
 * without wrapping, and writes it as a quoted local-time JSON string.
 */
#include "analytics/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

namespace event_track {

DateTime DateTime::Now() {
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  DateTime now;
  // Division truncates toward zero, so before 1970 both parts are negative: -1500 ms gives seconds
  // -1 and milliseconds -500.
  now.seconds = ms / 1000;
  now.milliseconds = static_cast<int>(ms % 1000);
  return now;
}

int64_t DateTime::ToMilliseconds() const {
  int64_t scaled = 0;
  int64_t total = 0;
  // Either step can overflow: seconds of 10^16 times 1000 exceeds int64, so the check catches it.
  if (__builtin_mul_overflow(seconds, int64_t{1000}, &scaled) ||
      __builtin_add_overflow(scaled, int64_t{milliseconds}, &total)) {
    // The clamp direction follows the sign of seconds: a huge positive time gives the int64
    // maximum.
    return seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return total;
}

void DateTime::AppendJson(std::string* out) const {
  char text[96];
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local = {};
  // localtime_r rather than std::localtime: events are built on several threads and the latter
  // shares one static result.
  if (localtime_r(&when, &local) != nullptr) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(text, sizeof(text), "\"%04d-%02d-%02d %02d:%02d:%02d.%03d\"", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, milliseconds);
  } else {
    // For example, seconds 1234 and milliseconds 56 give "1234.056".
    std::snprintf(text, sizeof(text), "\"%lld.%03d\"", static_cast<long long>(seconds), milliseconds);
  }
  out->append(text);
}

}  // namespace event_track
