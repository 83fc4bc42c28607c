// A point in time as the event client records it: whole seconds since 1970 (UTC) and the
// milliseconds within that second. Events carry one in "$time" to say when they happened.
#ifndef ANALYTICS_DATE_TIME_H_
#define ANALYTICS_DATE_TIME_H_

#include <cstdint>
#include <string>

namespace event_track {

struct DateTime {
  int64_t seconds = 0;   // since 1970-01-01 00:00:00 UTC
  int milliseconds = 0;  // 0..999 for a well-formed time

  // The current system time.
  static DateTime Now();

  // Milliseconds since 1970, computed in 64 bits (a record's "time"). A time beyond what 64 bits
  // of milliseconds hold (some 292 million years) is clamped to the nearest end instead of
  // wrapping around.
  int64_t ToMilliseconds() const;

  // The JSON form: the machine's local time, quoted, as "YYYY-MM-DD hh:mm:ss.mmm". A time the C
  // library cannot break down (far outside its calendar) is written as its seconds and
  // milliseconds so that the record stays valid JSON.
  void AppendJson(std::string* out) const;
};

}  // namespace event_track

#endif  // ANALYTICS_DATE_TIME_H_
