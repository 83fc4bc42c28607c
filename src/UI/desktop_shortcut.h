// The desktop shortcut of a finished installation.
//
// Thread: UI thread in the installer; any thread works.
#ifndef UI_DESKTOP_SHORTCUT_H_
#define UI_DESKTOP_SHORTCUT_H_

namespace install {

// Creates the Start Menu folder + shortcut_folder (it stays empty) and writes the user's desktop +
// "\" + shortcut_name: a shell link to install_dir\bin\<product exe>, no arguments, working folder
// install_dir, show command 5. An existing file of that name is replaced. Failures are ignored.
// Values from app::GetRunSettings().
void CreateDesktopShortcut();

}  // namespace install

#endif  // UI_DESKTOP_SHORTCUT_H_
