#include "app/startup_settings.h"

#include <cstdlib>

#include "app/app_config.h"
#include "app/command_line.h"
#include "app/config_file.h"
#include "app/language.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "sysutil/machine_facts.h"

namespace app {

namespace {

constexpr char kConfSection[] = "setting";
constexpr char kConfLanguageKey[] = "language";

}  // namespace

void ChooseLanguage() {
  RunSettings& settings = GetRunSettings();
  settings.saved_language =
      CConfigFile::Get().Read(kConfSection, kConfLanguageKey, GetAppConfig().GetDataFolder() + L"\\conf.ini");
  if (!settings.saved_language.empty() && settings.international)
    SetLanguageByCode(settings.saved_language);
  else
    SetLanguageFromSystem();
  if (!settings.language_code.empty())
    SetLanguageByCode(settings.language_code);
}

void CompleteRunSettings(const std::vector<std::wstring>& arguments) {
  RunSettings& settings = GetRunSettings();
  ApplyCommandLine(arguments, &settings);

  // Only whether it is set and not empty counts; a value longer than the 100-byte buffer it was
  // read into still counts as set.
  const char* debug_value = std::getenv(kDebugEnvironmentVariable);
  if (debug_value && debug_value[0] != '\0')
    settings.debug = true;

  ChooseLanguage();
  WritePromptTableFile();

  settings.mac_address = sysutil::GetMacAddress();
  const IAppConfig& config = GetAppConfig();
  if (settings.language_id != 0) {
    settings.default_channel_token = config.GetDefaultTokenIntl();
    settings.app_code = config.GetAppCodeIntl();
  } else {
    settings.default_channel_token = config.GetDefaultTokenCn();
    settings.app_code = config.GetAppCodeCn();
  }

  // The shortcut names are fixed whatever the built-in settings say; the folder follows the
  // edition's product name outside simplified Chinese.
  settings.shortcut_name = L"Corvane";
  settings.uninstall_shortcut_name = L"Corvane_unload";
  settings.shortcut_folder = settings.language_id != 0 ? L"\\" + settings.product_name : L"\\Corvane";
  settings.shortcut_name += config.GetShortcutExtension();
  settings.uninstall_shortcut_name += config.GetShortcutExtension();
}

}  // namespace app
