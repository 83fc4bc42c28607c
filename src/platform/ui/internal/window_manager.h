// The table behind the window functions: window classes, window records by handle, registered
// messages, the foreground window, and the backend that shows visible windows.
//
// Thread: any. The table and every record field are under mu(); a record is handed out as a
// shared_ptr so that it stays readable after DestroyWindow, but its `alive` flag then reads false.
// Window procedures and backend calls never run with mu() held.
#ifndef PLATFORM_UI_INTERNAL_WINDOW_MANAGER_H_
#define PLATFORM_UI_INTERNAL_WINDOW_MANAGER_H_

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/layered_window.h"
#include "platform/ui/window_types.h"

namespace platform::internal {

class MessageQueue;
class WindowBackend;

struct WindowClassRecord {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = nullptr;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  bool alive = true;
  bool destroying = false;
  std::shared_ptr<WindowClassRecord> window_class;
  WNDPROC proc = nullptr;
  std::wstring text;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND owner = nullptr;   // top-level windows
  HWND parent = nullptr;  // child windows (WS_CHILD)
  bool message_only = false;
  std::thread::id thread;
  std::shared_ptr<MessageQueue> queue;
  LONG_PTR user_data = 0;
  RECT rect;  // screen coordinates (top-level) or parent-client coordinates (child)
  bool enabled = true;
  bool visible = false;
  bool minimized = false;
  bool topmost = false;
  bool track_leave = false;
  std::optional<Region> region;
  bool paint_pending = false;  // a WM_PAINT waits in the queue
  RECT update;                 // the update area (client coordinates), empty when none
  std::size_t text_limit = 0;  // edit windows: 0 means the default limit
  bool has_peer = false;       // the backend shows this window

  // A message-only window of another process, found by FindWindowEx.
  bool remote = false;
  int remote_pid = 0;
  std::uint64_t remote_handle = 0;
  std::string remote_address;  // the owning process's socket
};

class WindowManager {
 public:
  static WindowManager& Get();

  std::mutex& mu() { return mu_; }

  // Null for a handle that was never handed out or whose window is destroyed.
  std::shared_ptr<WindowRecord> Find(HWND hwnd);
  // Also destroyed windows (for their last messages); null for unknown handles.
  std::shared_ptr<WindowRecord> FindAny(HWND hwnd);
  HWND Add(std::shared_ptr<WindowRecord> record);
  void Remove(HWND hwnd);
  std::vector<std::shared_ptr<WindowRecord>> Snapshot();

  bool RegisterClass(const WNDCLASSEXW& wc);
  bool UnregisterClass(std::wstring_view name);
  std::shared_ptr<WindowClassRecord> FindClass(std::wstring_view name);
  UINT RegisterMessage(std::wstring_view name);

  // Runs the window procedure of msg.hwnd on the calling thread (the owner thread).
  LRESULT CallProcedure(const MSG& msg);

  HWND foreground() {
    std::lock_guard<std::mutex> lock(mu_);
    return foreground_;
  }
  void set_foreground(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mu_);
    foreground_ = hwnd;
  }

  // Made on first use, chosen by CORVANE_UI.
  WindowBackend& backend();

 private:
  WindowManager();

  std::mutex mu_;
  std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows_;
  std::uintptr_t next_handle_ = 0x10010;
  std::map<std::wstring, std::shared_ptr<WindowClassRecord>> classes_;  // by upper-case name
  std::map<std::wstring, UINT> registered_messages_;                    // by upper-case name
  UINT next_registered_message_ = kFirstRegisteredMessage;
  HWND foreground_ = nullptr;
  std::once_flag backend_once_;
  std::unique_ptr<WindowBackend> backend_;
};

// Case-insensitive form of class and message names.
std::wstring UpperCase(std::wstring_view text);

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_WINDOW_MANAGER_H_
