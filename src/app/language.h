// The installer's language: the two setters that choose it, and the resources a chosen language
// selects. A language has four identities in RunSettings: `language_id` (the layouts),
// `language_key` (the code conf.ini stores, "lan_en"), `prompt_resource` (the prompt table's
// resource name) and `fallback_index` (row of the built-in prompt table).
//
// Start-up calls the setters in rising priority: the system language or the saved one, then the
// built-in or "-lan:" code. Each overwrites the fields it sets, so the last one wins, except that
// `fallback_index` keeps an earlier setter's value for the languages that have no built-in row.
//
// Thread: UI thread, during start-up (they write RunSettings).
#ifndef APP_LANGUAGE_H_
#define APP_LANGUAGE_H_

#include <cstdint>
#include <string_view>

namespace app {

// Rows of the built-in prompt table.
enum FallbackRow : int32_t {
  kFallbackEnglish = 0,
  kFallbackChinese = 1,
  kFallbackKorean = 2,
  kFallbackJapanese = 3,
  kFallbackVietnamese = 4,
  kFallbackRussian = 5,
};
inline constexpr int32_t kFallbackRowCount = 6;

// Sets the language from a code ("lan_cn", "lan_jp", ...), compared exactly; any code outside the
// table is English.
void SetLanguageByCode(std::string_view code);

// Remembers the system's default language identifier in RunSettings and sets the language from it;
// languages without a table of their own (simplified Chinese included) are English.
void SetLanguageFromSystem();

// The system's default language identifier (GetSystemDefaultLangID).
uint16_t GetSystemDefaultLanguageId();

// Layout resources of a language id; ids outside the table use the English layouts.
std::wstring_view MainLayoutResource(int32_t language_id);
std::wstring_view PromptDialogLayoutResource(int32_t language_id);

}  // namespace app

#endif  // APP_LANGUAGE_H_
