#include "analytics/internal/utf8_text.h"

#include "platform/text_encoding.h"

namespace event_track::internal {

bool IsValidUtf8Text(std::string_view text) {
  // The collection service also refuses control characters (other than tab and line ends) and DEL,
  // which are well-formed UTF-8; the sequences themselves are the platform's to judge.
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F)
      return false;
  }
  return platform::IsWellFormedUtf8(text);
}

}  // namespace event_track::internal
