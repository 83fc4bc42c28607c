// How the installer workflow joins start-up: the main window maker and the services the window
// layer, the fetch engine and the input script need from the layers above them.
//
//   int main(...) { ui::RegisterInstallerStartup(); return app::InstallerMain(arguments); }
//
// Thread: before start-up, on the main thread.
#ifndef UI_INSTALLER_STARTUP_H_
#define UI_INSTALLER_STARTUP_H_

#include <functional>
#include <string>

#include "platform/ui/ui_testing.h"

namespace ui {

// app::SetStartupHooks with CWebGameWindowEx as the main window; the fetch engine's log lines go to
// the installer's log; the headless input script finds the skinned windows' controls.
void RegisterInstallerStartup();

// The fetch engine's log sink: the line to the installer's log, debug-only lines with the debug
// switch alone.
void WriteNetLogLine(const char* file, int line, bool debug_only, const std::string& text);

// The input script's locator: asks the UI thread where a skinned window's control is.
bool LocateSkinnedControl(platform::HWND hwnd, const std::wstring& id, platform::ScriptControl* control);

// The input script's runner: the injection runs as a task of the UI thread, like real input.
void RunScriptInputOnUiThread(const std::function<void()>& inject);

}  // namespace ui

#endif  // UI_INSTALLER_STARTUP_H_
