// The shell's dialogs that the installer shows: the folder picker, and opening a web address in the
// user's browser.
//
// Thread: the thread that owns `owner` (the folder picker runs a modal loop of its own; tasks of
// the thread's message loop keep running meanwhile).
#ifndef PLATFORM_UI_SHELL_DIALOGS_H_
#define PLATFORM_UI_SHELL_DIALOGS_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/window_types.h"

namespace platform {

// Lets the user choose a file-system folder; the owner is disabled meanwhile. Returns the folder as
// a Windows path (through the machine's drive map), or nothing when cancelled or when the folder has
// no Windows form. With the headless backend the answer is scripted (ui_testing.h).
std::optional<std::wstring> BrowseForFolder(HWND owner, std::wstring_view title);

// Opens a web address with the user's browser (the shell's "open" verb). With the headless backend
// the address is recorded instead (ui_testing.h). False when nothing could be started.
bool OpenWebAddress(std::wstring_view url);

}  // namespace platform

#endif  // PLATFORM_UI_SHELL_DIALOGS_H_
