// RunSettings: the process-wide record of everything start-up gathers (built-in settings, command
// line, saved and chosen language, paths). Start-up writes it on the UI thread before the main
// window exists; from then on every thread reads it without a lock. Only `install_dir`,
// `package_path` (UI thread) and `info_url` change afterwards.
//
//   const app::RunSettings& settings = app::GetRunSettings();
//   if (settings.debug) ...
//
// Narrow strings are in the machine's ANSI code page, wide strings are UTF-16 text.
#ifndef APP_RUN_SETTINGS_H_
#define APP_RUN_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/module.h"
#include "platform/ui/window_types.h"

namespace app {

struct RunSettings {
  // --- Edition and channel ----------------------------------------------------------------------
  bool international = false;  // Set true first thing at start.
  std::string channel = "en";  // Sent to the download-information service.
  platform::ModuleHandle instance{};
  platform::UINT taskbar_button_created_msg = 0;

  // --- Built-in settings (the CUSTOM_SETTING resource) -------------------------------------------
  bool rotational = false;               // "Rotational": the banner rotation.
  std::wstring product_exe;              // "tamber_exe"
  std::wstring product_name;             // "tamber": the product folder name.
  std::wstring uninstaller_exe;          // "tamber_uninstall"
  std::wstring window_class;             // "tamber_installer_win": the instance window's class.
  std::wstring shortcut_name;            // "tamber_shortcut_name"; replaced at start.
  std::wstring uninstall_shortcut_name;  // "uninstall_shortcut_name"; replaced at start.
  std::wstring shortcut_folder;          // "shortcut_name_path"; replaced at start.
  std::string language_code;             // "language"; "-lan:" replaces it.
  std::wstring main_title;               // "main_title"
  std::string player_version;            // "player_version"
  std::string rom_version;               // "rom_version"
  std::string token;                     // "token"
  // ANSI forms of "tamber_exe" and "tamber_uninstall", in document order.
  std::vector<std::string> process_names;
  // The resource could not be read. It is read before the log runs, so start-up writes the line
  // for it once the log has started.
  bool custom_settings_failed = false;

  // --- Command line and environment ---------------------------------------------------------------
  bool file_url_mode = false;     // "-fileurl:"
  bool debug = false;             // "-debug" or the debug environment variable.
  bool official_site = false;     // "-unExternalTamber:" clears it.
  std::wstring install_path_arg;  // "-installpath:"
  std::string package_url;        // "-url:"
  std::string package_size;       // "-size:", decimal text.
  std::string package_md5;        // "-md5:"
  std::string package_sha256;     // "-sha256:"
  bool auto_install = false;      // "-auto"
  std::string run_mode;           // "-auto" sets "upgrade".

  // --- Language -----------------------------------------------------------------------------------
  std::string saved_language;    // conf.ini [setting] language.
  int32_t language_id = 0;       // Selects the layouts.
  std::wstring language_key;     // "lan_cn", "lan_en", ...
  std::wstring prompt_resource;  // Name of the prompt table resource (type "XML").
  int32_t fallback_index = 0;    // Row of the built-in prompt table.
  // The system's default language identifier as the system-language setter saw it; 0 when the
  // system language was not consulted.
  uint16_t system_language_id = 0;
  std::wstring prompt_file;  // Temporary copy of the chosen prompt table.

  // --- Machine and codes --------------------------------------------------------------------------
  std::string mac_address;
  std::string default_channel_token;
  std::string app_code;

  // --- Paths --------------------------------------------------------------------------------------
  std::wstring package_path;   // Local application-data folder, later the package file.
  std::wstring work_dir;       // The installer's work folder (holds the log).
  std::wstring data_dir;       // The product's data folder (holds conf.ini).
  std::wstring program_files;  // Default base of the install folder.
  std::wstring install_dir;    // Where the product goes.

  std::string installer_version;  // "%d.%d.%d.%d" of the installer's own file.
  std::string info_url;           // Download-information address.
};

// The process's record. The reference stays valid for the life of the process.
RunSettings& GetRunSettings();

// Puts every field back to its default; for tests that run start-up steps more than once.
void ResetRunSettingsForTesting();

}  // namespace app

#endif  // APP_RUN_SETTINGS_H_
