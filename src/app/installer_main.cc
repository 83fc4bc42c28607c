#include "app/installer_main.h"

#include "app/app_messages.h"
#include "app/custom_settings.h"
#include "app/do_app.h"
#include "app/main_window_seam.h"
#include "app/run_settings.h"
#include "app/startup_settings.h"
#include "app/utility_window.h"
#include "base/at_exit.h"
#include "platform/module.h"
#include "platform/ui/window_api.h"

namespace app {

namespace {

int RunWithExitManager(const std::vector<std::wstring>& arguments) {
  // Constructed before anything registers an exit callback (the worker threads do); destroyed,
  // running those callbacks, just before the exit code is returned.
  base::AtExitManager exit_manager;
  RunSettings& settings = GetRunSettings();
  settings.instance = platform::GetModuleHandle();
  settings.taskbar_button_created_msg = platform::RegisterWindowMessage(L"TaskbarButtonCreated");
  // The common controls for bar classes need no set-up here: the skinned controls draw
  // themselves and the window layer has no common-control library to initialise.
  CompleteRunSettings(arguments);

  const StartupHooks& hooks = GetStartupHooks();
  if (hooks.init_window_framework)
    hooks.init_window_framework(settings.instance);
  const int result = DoApp();
  if (hooks.terminate_window_framework)
    hooks.terminate_window_framework();
  return result;
}

}  // namespace

bool HandOverToRunningInstance() {
  const std::wstring& window_class = GetRunSettings().window_class;
  // Without a class name the search would match any window with the title; an installer whose
  // settings could not be read simply finds no running instance.
  if (window_class.empty())
    return false;
  platform::HWND existing =
      platform::FindWindowEx(platform::HWND_MESSAGE, nullptr, window_class, INSTANCE_WINDOW_TITLE);
  if (!existing || !platform::IsWindow(existing) ||
      platform::GetWindowLongPtr(existing, platform::GWLP_USERDATA) != INSTANCE_MARKER) {
    return false;
  }
  platform::PostMessage(existing, UM_SHOW_EXISTING, 0, 0);
  return true;
}

int InstallerMain(const std::vector<std::wstring>& arguments) {
  RunSettings& settings = GetRunSettings();
  settings.international = true;
  settings.channel = "en";
  ReadCustomSettings();
  if (HandOverToRunningInstance())
    return 0;
  return RunWithExitManager(arguments);
}

}  // namespace app
