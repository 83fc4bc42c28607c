// The text rule every string property value obeys before it enters a record.
#ifndef ANALYTICS_INTERNAL_UTF8_TEXT_H_
#define ANALYTICS_INTERNAL_UTF8_TEXT_H_

#include <string_view>

namespace event_track::internal {

// True when `text` is UTF-8 the collection service accepts: no control characters but tab, line
// feed and carriage return, no DEL (0x7F), and only well-formed sequences of 2 to 4 bytes without
// overlong forms, surrogates (U+D800..U+DFFF) or code points above U+10FFFF.
bool IsValidUtf8Text(std::string_view text);

}  // namespace event_track::internal

#endif  // ANALYTICS_INTERNAL_UTF8_TEXT_H_
