// UTF-16 little-endian bytes, the form Windows stores text in (REG_SZ data, shell link strings).
//
// Wide text on this machine holds one code point per element; characters above U+FFFF become a
// surrogate pair on the way out and are joined on the way in. Lone surrogates are carried through
// unchanged in both directions, because registry data may hold them and must read back as written.
//
// Thread: any. No state.
#ifndef PLATFORM_INTERNAL_UTF16LE_CODEC_H_
#define PLATFORM_INTERNAL_UTF16LE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

// Appends the text's UTF-16LE bytes to `out` (no terminator).
void AppendUtf16Le(std::wstring_view text, std::vector<uint8_t>* out);

// Decodes `unit_count` UTF-16 units from `bytes`; stops early at a zero unit when `stop_at_nul`.
std::wstring DecodeUtf16Le(const uint8_t* bytes, size_t unit_count, bool stop_at_nul);

}  // namespace platform::internal

#endif  // PLATFORM_INTERNAL_UTF16LE_CODEC_H_
