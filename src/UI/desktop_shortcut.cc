/*
 * Puts the finished installation on the user's desktop and prepares its Start Menu folder, taking
 * every path and name from the run settings.
 */
#include "UI/desktop_shortcut.h"

#include <string>

#include "app/run_settings.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "sysutil/file_util.h"

namespace install {

void CreateDesktopShortcut() {
  const app::RunSettings& settings = app::GetRunSettings();
  const std::wstring desktop = platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, false);
  const std::wstring start_menu = platform::GetSpecialFolderPath(platform::kCsidlStartMenu, false);
  // The product's Start Menu folder is made and left empty: the product fills it itself.
  if (!start_menu.empty()) {
    const std::wstring folder = start_menu + settings.shortcut_folder;
    // The folder is created only when it is missing; an empty Start Menu path skips this step and
    // the desktop link is still made.
    if (!platform::IsDirectory(folder))
      sysutil::CreateFolderTree(folder + L"\\");
  }
  // Without a desktop path no link is written, but the Start Menu step above has already run.
  if (desktop.empty())
    return;
  platform::ShellLink link;
  link.set_target_path(settings.install_dir + L"\\bin\\" + settings.product_exe);
  link.set_arguments(L"");
  link.set_show_command(platform::kShow);
  link.set_working_directory(settings.install_dir);
  (void)link.Save(desktop + L"\\" + settings.shortcut_name);
}

}  // namespace install
