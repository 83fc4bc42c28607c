// The prompt texts: one UTF-16 text per prompt key ("ServiceError", "DiskSpace", ...) in the chosen
// language. Every message the installer shows is one of them.
//
// Start-up copies the chosen language's prompt table resource to a temporary file
// (WritePromptTableFile); the main window's construction loads the texts from it
// (LoadPromptTexts), which deletes the file. When no table could be had, the texts come from the
// built-in table row `fallback_index`, and keys without a built-in text stay empty.
//
//   std::wstring text = app::GetPromptText("DiskSpace");
//
// Thread: WritePromptTableFile and LoadPromptTexts on the UI thread; GetPromptText from any thread
// once the texts are loaded (they do not change afterwards).
#ifndef APP_PROMPT_TEXTS_H_
#define APP_PROMPT_TEXTS_H_

#include <span>
#include <string>
#include <string_view>

namespace app {

// The keys the installer reads, in table order.
std::span<const std::string_view> PromptKeys();

// Writes the resource named RunSettings::prompt_resource (type "XML") to a new temporary file with
// the prefix "TAMBER_" and stores its path in RunSettings::prompt_file; leaves it empty when the
// resource or the file cannot be had.
void WritePromptTableFile();

// Loads every text from RunSettings::prompt_file (section "INFO", key names without regard to case,
// at most 399 bytes of UTF-8 each) when that file exists, else from the built-in table; then
// deletes the file.
void LoadPromptTexts();

// The loaded text of `key` (compared without regard to case); empty for unknown keys.
std::wstring GetPromptText(std::string_view key);

}  // namespace app

#endif  // APP_PROMPT_TEXTS_H_
