#include "platform/ui/internal/edit_window.h"

#include <string>

#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform::internal {
namespace {

// Applies a typed character to the edit's content: printable characters are inserted at the end
// (where the caret of a freshly focused edit stands) up to the limit, Backspace removes the last
// one, other control characters (Enter, Tab, Escape) change nothing in a single-line edit.
void ApplyChar(HWND hwnd, wchar_t ch) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record)
    return;
  std::wstring text;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    text = record->text;
    const std::size_t limit = record->text_limit ? record->text_limit : kDefaultEditLimit;
    if (ch == L'\b') {
      if (text.empty())
        return;
      text.pop_back();
    } else if (ch >= 0x20 && ch != 0x7F) {
      if (text.size() >= limit)
        return;  // the edit refuses text beyond its limit
      text.push_back(ch);
    } else {
      return;
    }
  }
  SetWindowText(hwnd, text);
}

}  // namespace

LRESULT EditWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CHAR:
      ApplyChar(hwnd, static_cast<wchar_t>(wparam));
      return 0;
    case EM_LIMITTEXT: {
      auto record = WindowManager::Get().Find(hwnd);
      if (record) {
        std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
        record->text_limit = wparam ? static_cast<std::size_t>(wparam) : kDefaultEditLimit;
      }
      return 0;
    }
    case WM_SETFONT:
    case EM_SETSEL:
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wparam, lparam);
  }
}

}  // namespace platform::internal
