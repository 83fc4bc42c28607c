// The start-up steps that finish RunSettings once the built-in settings are read: the command line,
// the debug environment variable, the saved and the given language, the prompt table file, the
// MAC address and codes, and the product's shortcut names.
//
// Thread: UI thread, during start-up, before any worker reads RunSettings.
#ifndef APP_STARTUP_SETTINGS_H_
#define APP_STARTUP_SETTINGS_H_

#include <string>
#include <vector>

namespace app {

// Any non-empty value turns the debug switch on.
inline constexpr char kDebugEnvironmentVariable[] = "JumruiyQutcm4391";

// `arguments` are the process's arguments without the program path.
void CompleteRunSettings(const std::vector<std::wstring>& arguments);

// The language steps alone: the saved language from conf.ini (when the edition is international)
// or the system language, then the built-in or "-lan:" code.
void ChooseLanguage();

}  // namespace app

#endif  // APP_STARTUP_SETTINGS_H_
