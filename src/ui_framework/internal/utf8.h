// UTF-8 <-> wide text for the framework's own needs: layout attribute values arrive as UTF-8 from
// the parser and Pango wants UTF-8, while the controls keep their texts as wide strings.
//
// Thread: any. Malformed UTF-8 bytes become U+FFFD instead of stopping the conversion, so a bad
// layout still shows the rest of its text.
#ifndef UI_FRAMEWORK_INTERNAL_UTF8_H_
#define UI_FRAMEWORK_INTERNAL_UTF8_H_

#include <string>
#include <string_view>

namespace ui_internal {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_UTF8_H_
