/*
 * Converts between wide strings holding one code point per element and UTF-16LE bytes. Code points
 * above U+FFFF are split into surrogate pairs on encode, and valid pairs are joined on decode;
 * every other unit passes through unchanged.
 */
#include "platform/internal/utf16le_codec.h"

namespace platform::internal {
namespace {

void AppendUnit(uint32_t unit, std::vector<uint8_t>* out) {
  out->push_back(static_cast<uint8_t>(unit & 0xFF));
  out->push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
}

}  // namespace

void AppendUtf16Le(std::wstring_view text, std::vector<uint8_t>* out) {
  for (const wchar_t ch : text) {
    const auto c = static_cast<uint32_t>(ch);
    if (c > 0xFFFF && c <= 0x10FFFF) {
      const uint32_t v = c - 0x10000;
      // Example U+1F600: v is 0xF600, giving 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
      AppendUnit(0xD800 + (v >> 10), out);
      AppendUnit(0xDC00 + (v & 0x3FF), out);
    } else if (c > 0x10FFFF) {
      AppendUnit(0xFFFD, out);  // Not a character at all; UTF-16 cannot carry it.
    } else {
      AppendUnit(c, out);
    }
  }
}

std::wstring DecodeUtf16Le(const uint8_t* bytes, size_t unit_count, bool stop_at_nul) {
  std::wstring text;
  text.reserve(unit_count);
  for (size_t i = 0; i < unit_count; ++i) {
    const uint32_t c = bytes[2 * i] | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
    if (c == 0 && stop_at_nul)
      break;
    // A high surrogate is joined only when a following unit exists inside unit_count and is a low
    // surrogate; otherwise it is kept alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < unit_count) {
      const uint32_t next = bytes[2 * i + 2] | (static_cast<uint32_t>(bytes[2 * i + 3]) << 8);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00)));
        ++i;
        continue;
      }
    }
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

}  // namespace platform::internal
