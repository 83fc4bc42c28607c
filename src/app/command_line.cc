/*
 * Turns the installer's arguments into RunSettings fields. ApplyCommandLine searches each argument
 * for every option text in kOptions order. ValueOf cuts the value out at an offset equal to the
 * option text's length, and ApplyOption stores it. Most text values are narrowed to the ANSI code
 * page; only the install path stays wide.
 */
#include "app/command_line.h"

#include <string_view>

#include "platform/text_encoding.h"

namespace app {

namespace {

enum class Option {
  kFileUrl,
  kDebug,
  kLanguage,
  kUnExternal,
  kInstallPath,
  kUrl,
  kSize,
  kMd5,
  kSha256,
  kAuto,
};

struct OptionText {
  std::wstring_view text;
  Option option;
};

// Table order is the order of testing.
constexpr OptionText kOptions[] = {
    {L"-fileurl:", Option::kFileUrl},
    {L"-debug", Option::kDebug},
    {L"-lan:", Option::kLanguage},
    {L"-unExternalTamber:", Option::kUnExternal},
    {L"-installpath:", Option::kInstallPath},
    {L"-url:", Option::kUrl},
    {L"-size:", Option::kSize},
    {L"-md5:", Option::kMd5},
    {L"-sha256:", Option::kSha256},
    {L"-auto", Option::kAuto},
};

// The argument's text past `option_length` characters, cut to the value buffer's capacity.
std::wstring ValueOf(const std::wstring& argument, size_t option_length) {
  // An argument no longer than the option text gives an empty value, e.g. "-lan:" alone.
  std::wstring value = option_length < argument.size() ? argument.substr(option_length) : std::wstring();
  size_t units = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t width = static_cast<uint32_t>(value[i]) > 0xFFFF ? 2 : 1;
    // Stops at the first character that would push the count past kMaxOptionValueUnits: a
    // 2100-unit value keeps its first 2084.
    if (units + width > kMaxOptionValueUnits) {
      value.resize(i);
      break;
    }
    units += width;
  }
  return value;
}

// Flag options ignore `value`; each value option overwrites its field, so a later argument
// replaces an earlier one.
void ApplyOption(Option option, const std::wstring& value, RunSettings* settings) {
  switch (option) {
    case Option::kFileUrl:
      settings->file_url_mode = true;
      break;
    case Option::kDebug:
      settings->debug = true;
      break;
    case Option::kLanguage:
      settings->language_code = platform::WideToAnsi(value);
      break;
    case Option::kUnExternal:
      settings->official_site = false;
      break;
    case Option::kInstallPath:
      settings->install_path_arg = value;
      break;
    case Option::kUrl:
      settings->package_url = platform::WideToAnsi(value);
      break;
    case Option::kSize:
      settings->package_size = platform::WideToAnsi(value);
      break;
    case Option::kMd5:
      settings->package_md5 = platform::WideToAnsi(value);
      break;
    case Option::kSha256:
      settings->package_sha256 = platform::WideToAnsi(value);
      break;
    case Option::kAuto:
      settings->auto_install = true;
      // Besides the flag, run_mode is forced to "upgrade".
      settings->run_mode = "upgrade";
      break;
  }
}

}  // namespace

void ApplyCommandLine(const std::vector<std::wstring>& arguments, RunSettings* settings) {
  for (const std::wstring& argument : arguments) {
    for (const OptionText& entry : kOptions) {
      // This is a substring search, not a prefix test: "-lan:en" matches "-lan:" and gives "en",
      // and any argument merely containing "-debug" also sets debug.
      if (argument.find(entry.text) == std::wstring::npos)
        continue;
      // The offset counts from the argument's start even when the option text was found further
      // in.
      ApplyOption(entry.option, ValueOf(argument, entry.text.size()), settings);
      // "-unExternalTamber:" carries the install path in the same argument; every other option
      // ends the testing of this argument.
      if (entry.option != Option::kUnExternal)
        break;
    }
  }
}

}  // namespace app
