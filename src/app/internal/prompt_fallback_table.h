// The built-in prompt table, used only when the chosen language's prompt table cannot be read: six
// rows (English, Chinese, Korean, Japanese, Vietnamese, Russian) of 24 text slots each. Keys
// without a slot have no built-in text.
//
// Thread: any; the table is constant.
#ifndef APP_INTERNAL_PROMPT_FALLBACK_TABLE_H_
#define APP_INTERNAL_PROMPT_FALLBACK_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace app::internal {

inline constexpr int kFallbackSlotCount = 24;

// The text of `slot` in `row`; empty for an unused slot or a row outside the table.
std::wstring_view FallbackSlotText(int32_t row, int slot);

// The upper-case form prompt keys are matched in (ASCII letters only: the keys are ASCII, and any
// other byte of a UTF-8 key stays as it is).
std::string PromptKeyUpper(std::string_view key);

// The slot a key reads (exact key name as the prompt table spells it in upper case or not), or -1.
int FallbackSlotOfKey(std::string_view key);

// FallbackSlotText(row, FallbackSlotOfKey(key)), or empty when the key has no slot.
std::wstring_view FallbackPromptText(int32_t row, std::string_view key);

}  // namespace app::internal

#endif  // APP_INTERNAL_PROMPT_FALLBACK_TABLE_H_
