// CUtilityWindow: the hidden message-only window that marks the running instance and owns the main
// window object. Its identity (class = the built-in window class, title INSTANCE_WINDOW_TITLE, user
// data INSTANCE_MARKER) is what a second instance looks for; it then posts UM_SHOW_EXISTING here.
//
// Creating it creates the main window from the layout of the chosen language; when either cannot
// be made, Create fails and start-up ends without a loop.
//
//   if (app::CUtilityWindow::Get().Create()) { ui_loop.Run(); app::CUtilityWindow::Get().Destroy(); }
//
// Thread: UI thread (a process-wide object made on first use).
#ifndef APP_UTILITY_WINDOW_H_
#define APP_UTILITY_WINDOW_H_

#include <string_view>

#include "app/main_window_seam.h"
#include "base/ref_counted.h"
#include "platform/ui/window_types.h"

namespace app {

inline constexpr std::wstring_view INSTANCE_WINDOW_TITLE = L"2907A16F9AC14024BC6D4DDA369011CD";
inline constexpr platform::LONG_PTR INSTANCE_MARKER = 0x6F9E139A;

class CUtilityWindow {
 public:
  static CUtilityWindow& Get();

  // Creates the hidden window (class RunSettings::window_class, popup style, rectangle 0,0-1,1,
  // message-only) and stores INSTANCE_MARKER as its user data. False when the class cannot be
  // registered or the window (or the main window it creates) cannot be made.
  bool Create();
  // Destroys the hidden window, releases the main window object and the shared drawing resources.
  void Destroy();

  platform::HWND hwnd() const { return hwnd_; }
  IMainWindow* main_window() const { return main_window_.get(); }

 private:
  CUtilityWindow() = default;

  static platform::LRESULT WndProc(platform::HWND hwnd,
                                   platform::UINT msg,
                                   platform::WPARAM wparam,
                                   platform::LPARAM lparam);
  // The creation handler: -1 fails the creation.
  platform::LRESULT OnCreate(platform::HWND hwnd);

  platform::HWND hwnd_ = nullptr;
  base::scoped_refptr<IMainWindow> main_window_;
};

// The hidden window's handle, remembered when it is created; the main window and the install-path
// edit post their private messages to it. Null before creation and after destruction.
platform::HWND GetUtilityWindowHandle();

}  // namespace app

#endif  // APP_UTILITY_WINDOW_H_
