/*
 * Runs the hidden instance window. Create registers the window class when its name changes and
 * makes a message-only window. The WM_CREATE handler publishes the handle, fills info_url and
 * builds the main window through the startup hooks. Destroy undoes this and releases shared
 * drawing resources. WndProc routes messages through the single Get() object and forwards the
 * show-existing and edit-host-closed messages to the main window when one exists.
 */
#include "app/utility_window.h"

#include <atomic>
#include <string>

#include "app/app_messages.h"
#include "app/language.h"
#include "app/run_settings.h"
#include "platform/ui/window_api.h"

namespace app {

namespace {

// Read from other threads (workers that post to the hidden window), written on the UI thread.
std::atomic<platform::HWND> g_utility_hwnd{nullptr};

}  // namespace

CUtilityWindow& CUtilityWindow::Get() {
  static CUtilityWindow* const instance = new CUtilityWindow();
  return *instance;
}

platform::HWND GetUtilityWindowHandle() {
  return g_utility_hwnd.load(std::memory_order_acquire);
}

bool CUtilityWindow::Create() {
  // A second call returns true without making another window.
  if (hwnd_)
    return true;
  const std::wstring& class_name = GetRunSettings().window_class;
  static std::wstring registered_class;
  // Registration is repeated only when RunSettings names a class other than the one last
  // registered.
  if (registered_class != class_name) {
    platform::WNDCLASSEXW wc;
    wc.lpfnWndProc = &CUtilityWindow::WndProc;
    wc.lpszClassName = class_name.c_str();
    if (!platform::RegisterClassEx(wc))
      return false;
    registered_class = class_name;
  }
  // WM_CREATE runs inside this call, so OnCreate has already stored the handle and main window, or
  // failed, by the time it returns.
  platform::HWND hwnd = platform::CreateWindowEx(0, class_name, INSTANCE_WINDOW_TITLE, platform::WS_POPUP, 0,
                                                 0, 1, 1, platform::HWND_MESSAGE, this);
  if (!hwnd) {
    // The creation handler failed: nothing of the run may stay behind.
    main_window_ = nullptr;
    g_utility_hwnd.store(nullptr, std::memory_order_release);
    return false;
  }
  hwnd_ = hwnd;
  // Set only after creation succeeds, so a failed run never carries the marker.
  platform::SetWindowLongPtr(hwnd_, platform::GWLP_USERDATA, INSTANCE_MARKER);
  return true;
}

void CUtilityWindow::Destroy() {
  if (hwnd_) {
    platform::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  g_utility_hwnd.store(nullptr, std::memory_order_release);
  main_window_ = nullptr;
  if (const auto& release = GetStartupHooks().release_drawing_resources)
    release();
}

platform::LRESULT CUtilityWindow::OnCreate(platform::HWND hwnd) {
  // Stored before the hooks run, so anything made below can already reach the hidden window
  // through GetUtilityWindowHandle.
  g_utility_hwnd.store(hwnd, std::memory_order_release);
  const StartupHooks& hooks = GetStartupHooks();
  RunSettings& settings = GetRunSettings();
  if (hooks.build_info_url)
    settings.info_url = hooks.build_info_url();

  if (!hooks.create_main_window)
    return -1;
  main_window_ = hooks.create_main_window();
  if (!main_window_)
    return -1;
  if (!main_window_->CreateFromLayout(MainLayoutResource(settings.language_id)))
    return -1;
  return 0;
}

platform::LRESULT CUtilityWindow::WndProc(platform::HWND hwnd,
                                          platform::UINT msg,
                                          platform::WPARAM wparam,
                                          platform::LPARAM lparam) {
  // The object comes from Get() rather than the window's user data, which holds INSTANCE_MARKER
  // instead.
  CUtilityWindow& self = Get();
  switch (msg) {
    case platform::WM_CREATE:
      return self.OnCreate(hwnd);
    case UM_SHOW_EXISTING:
      if (self.main_window_)
        self.main_window_->ShowExisting();
      return 0;
    case UM_EDIT_HOST_CLOSED: {
      const auto host = reinterpret_cast<platform::HWND>(lparam);
      // The host arrives in lparam; IsWindow skips a host that is already gone.
      if (host && platform::IsWindow(host))
        platform::DestroyWindow(host);
      if (self.main_window_)
        self.main_window_->TakeInstallPathText();
      return 0;
    }
    default:
      return platform::DefWindowProc(hwnd, msg, wparam, lparam);
  }
}

}  // namespace app
