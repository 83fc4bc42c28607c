/*
 * Keeps one process-wide registry of window records, keyed by handle value, and of window classes
 * and registered message ids, keyed by upper-cased names, all guarded by the single mutex mu_.
 * Find and Snapshot skip records whose alive flag is cleared, while FindAny returns them too.
 * CallProcedure resolves a window's procedure under the lock and runs it after releasing it.
 * backend() picks the window backend once, on first use, from the environment.
 */
#include "platform/ui/internal/window_manager.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "platform/ui/internal/edit_window.h"
#include "platform/ui/internal/window_backend.h"

namespace platform::internal {

// Names are compared through this form, so "Edit" and "EDIT" reach one entry; std::towupper
// follows the current C locale.
std::wstring UpperCase(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& c : upper)
    c = static_cast<wchar_t>(std::towupper(c));
  return upper;
}

WindowManager& WindowManager::Get() {
  // Never destroyed: windows may be touched by threads and exit callbacks until the process ends.
  static WindowManager* manager = new WindowManager();
  return *manager;
}

// The built-in edit class exists from construction on, and UnregisterClass refuses to remove it
// because its procedure is EditWindowProc.
WindowManager::WindowManager() {
  auto edit = std::make_shared<WindowClassRecord>();
  edit->name = kEditClassName;
  edit->proc = &EditWindowProc;
  edit->cursor = nullptr;
  classes_[UpperCase(kEditClassName)] = edit;
}

std::shared_ptr<WindowRecord> WindowManager::Find(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == windows_.end() || !it->second->alive)
    return nullptr;
  return it->second;
}

std::shared_ptr<WindowRecord> WindowManager::FindAny(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == windows_.end() ? nullptr : it->second;
}

HWND WindowManager::Add(std::shared_ptr<WindowRecord> record) {
  std::lock_guard<std::mutex> lock(mu_);
  // Handles step by 4 and are never reused, so a stale handle never names a newer window.
  const std::uintptr_t value = next_handle_;
  next_handle_ += 4;
  // The handle is stored in the record before insertion, so every record in windows_ already knows
  // its own handle.
  record->hwnd = reinterpret_cast<HWND>(value);
  windows_[value] = std::move(record);
  return reinterpret_cast<HWND>(value);
}

void WindowManager::Remove(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mu_);
  windows_.erase(reinterpret_cast<std::uintptr_t>(hwnd));
  if (foreground_ == hwnd)
    foreground_ = nullptr;
}

// Copies the shared pointers so callers can walk the windows without holding mu_.
std::vector<std::shared_ptr<WindowRecord>> WindowManager::Snapshot() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::shared_ptr<WindowRecord>> all;
  all.reserve(windows_.size());
  for (const auto& [value, record] : windows_) {
    if (record->alive)
      all.push_back(record);
  }
  return all;
}

bool WindowManager::RegisterClass(const WNDCLASSEXW& wc) {
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc)
    return false;
  auto record = std::make_shared<WindowClassRecord>();
  record->name = wc.lpszClassName;
  record->style = wc.style;
  record->proc = wc.lpfnWndProc;
  record->cursor = wc.hCursor;
  std::lock_guard<std::mutex> lock(mu_);
  // A duplicate name in any case fails the emplace, returns false and keeps the first
  // registration.
  return classes_.emplace(UpperCase(record->name), record).second;
}

bool WindowManager::UnregisterClass(std::wstring_view name) {
  const std::wstring key = UpperCase(name);
  std::lock_guard<std::mutex> lock(mu_);
  auto it = classes_.find(key);
  if (it == classes_.end() || it->second->proc == &EditWindowProc)
    return false;
  // Windows refuses while windows of the class exist; so do we.
  for (const auto& [value, record] : windows_) {
    if (record->alive && record->window_class == it->second)
      return false;
  }
  classes_.erase(it);
  return true;
}

std::shared_ptr<WindowClassRecord> WindowManager::FindClass(std::wstring_view name) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = classes_.find(UpperCase(name));
  return it == classes_.end() ? nullptr : it->second;
}

// The counter advances only on a new name: if the first "MyMsg" gets id N, a later "MYMSG" gets N
// again and the next new name gets N+1.
UINT WindowManager::RegisterMessage(std::wstring_view name) {
  if (name.empty())
    return 0;
  std::lock_guard<std::mutex> lock(mu_);
  auto [it, inserted] = registered_messages_.emplace(UpperCase(name), next_registered_message_);
  if (inserted)
    ++next_registered_message_;
  return it->second;
}

LRESULT WindowManager::CallProcedure(const MSG& msg) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = windows_.find(reinterpret_cast<std::uintptr_t>(msg.hwnd));
    if (it == windows_.end() || !it->second->alive || it->second->remote)
      return 0;
    proc = it->second->proc;
  }
  // The procedure runs outside the lock, so it can call back into the manager without deadlocking
  // on the non-recursive mutex.
  return proc ? proc(msg.hwnd, msg.message, msg.wParam, msg.lParam) : 0;
}

WindowBackend& WindowManager::backend() {
  // CORVANE_UI=headless forces headless; "gtk" or a non-empty DISPLAY asks for GTK, and a null
  // result from CreateGtk falls back to headless.
  std::call_once(backend_once_, [this] {
    const char* choice = std::getenv("CORVANE_UI");
    const bool want_headless = choice && std::strcmp(choice, "headless") == 0;
    const bool want_gtk = choice && std::strcmp(choice, "gtk") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!want_headless && (want_gtk || (display && *display)))
      backend_ = WindowBackend::CreateGtk();
    if (!backend_)
      backend_ = WindowBackend::CreateHeadless();
  });
  return *backend_;
}

}  // namespace platform::internal
