// The pieces of the event client's JSON text that are not objects: strings with their escapes and
// numbers in the form the collection service has always received.
#ifndef ANALYTICS_INTERNAL_JSON_TEXT_H_
#define ANALYTICS_INTERNAL_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace event_track::internal {

// Appends `text` between double quotes. Backspace, tab, line feed, form feed, carriage return,
// double quote and backslash become their two-character escapes; every other byte is copied as it
// is (the text is UTF-8 and the service reads it as such, so no \u escapes), except the other
// control bytes, which checked values never hold and which JSON only allows as \u00XX.
void AppendJsonString(std::string_view text, std::string* out);

// Appends a double as a default-formatted stream writes it (six significant digits, "1e+20").
void AppendJsonDouble(double value, std::string* out);

}  // namespace event_track::internal

#endif  // ANALYTICS_INTERNAL_JSON_TEXT_H_
