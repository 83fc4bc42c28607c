/*
 * Test hooks that hand injected input to the internal input router, so it is delivered the way
 * real input is, and that ask the window manager's active backend what a window shows. The result
 * of each press decides what happens next: a dropped press fails the call, and a caption press
 * stops a click or drag from routing any further. Tool tip, icon, surface and PNG queries go
 * straight to the backend.
 */
#include "platform/ui/ui_testing.h"

#include "platform/ui/internal/input_router.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform {

using namespace internal;

UiBackend ActiveUiBackend() {
  return WindowManager::Get().backend().kind();
}

bool InjectMouseMove(HWND hwnd, POINT client) {
  return RouteMouseMove(hwnd, client);
}

bool InjectMouseDown(HWND hwnd, POINT client, MouseButton button) {
  // Any press result other than kDropped counts as delivered, including a press that lands on the
  // caption.
  return RouteMouseDown(hwnd, client, button, false) != PressResult::kDropped;
}

bool InjectMouseUp(HWND hwnd, POINT client, MouseButton button) {
  return RouteMouseUp(hwnd, client, button);
}

bool InjectClick(HWND hwnd, POINT client, MouseButton button) {
  const PressResult result = RouteMouseDown(hwnd, client, button, false);
  if (result == PressResult::kDropped)
    return false;
  // A press on the caption starts a drag; the release belongs to the drag, not to the window.
  if (result == PressResult::kCaption)
    return true;
  return RouteMouseUp(hwnd, client, button);
}

bool InjectDrag(HWND hwnd, POINT from_client, POINT to_client) {
  const PressResult result = RouteMouseDown(hwnd, from_client, MouseButton::kLeft, false);
  if (result == PressResult::kDropped)
    return false;
  if (result == PressResult::kCaption) {
    // The windowing system moves a window dragged by its caption; the window hears WM_MOVE.
    RECT rect;
    if (!GetWindowRect(hwnd, &rect))
      return false;
    // Moves the window by the drag's offset. For example, dragging from (10,5) to (110,45) shifts
    // the screen rect 100 right and 40 down. SetWindowPos then sends WM_MOVE because left and top
    // changed.
    return SetWindowPos(hwnd, nullptr, rect.left + (to_client.x - from_client.x),
                        rect.top + (to_client.y - from_client.y), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A drag off the caption is a single move straight to the end point followed by the release. The
  // move's result is ignored, so only the release decides success.
  RouteMouseMove(hwnd, to_client);
  return RouteMouseUp(hwnd, to_client, MouseButton::kLeft);
}

bool InjectMouseLeave(HWND hwnd) {
  return RouteMouseLeave(hwnd);
}

bool InjectWheel(HWND hwnd, POINT client, int delta) {
  return RouteWheel(hwnd, client, delta);
}

bool InjectKey(HWND hwnd, UINT virtual_key) {
  // Only Enter, Tab, Backspace and Escape carry a character with the key-down. Every other key
  // passes 0.
  wchar_t ch = 0;
  switch (virtual_key) {
    case VK_RETURN:
      ch = L'\r';
      break;
    case VK_TAB:
      ch = L'\t';
      break;
    case VK_BACK:
      ch = L'\b';
      break;
    case VK_ESCAPE:
      ch = 0x1B;
      break;
    default:
      break;
  }
  // Key-down goes first and key-up second. If the key-down is not delivered, no key-up is sent.
  if (!RouteKey(hwnd, virtual_key, true, ch, false))
    return false;
  return RouteKey(hwnd, virtual_key, false, 0, false);
}

bool InjectChar(HWND hwnd, wchar_t ch) {
  return RouteChar(hwnd, ch);
}

std::wstring ShownToolTip(HWND hwnd) {
  return WindowManager::Get().backend().ShownToolTip(hwnd);
}

int ShownToolTipMaxWidth(HWND hwnd) {
  return WindowManager::Get().backend().ShownToolTipMaxWidth(hwnd);
}

SIZE WindowIconSize(HWND hwnd) {
  return WindowManager::Get().backend().IconSize(hwnd);
}

bool SurfaceIsOpaque(HWND hwnd) {
  return WindowManager::Get().backend().SurfaceIsOpaque(hwnd);
}

bool SaveWindowPng(HWND hwnd, const std::string& host_path) {
  // Only windows with a backend peer have a surface to save: top-level windows and edits. Children
  // and message-only windows fail here.
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || !record->has_peer)
    return false;
  return WindowManager::Get().backend().SavePng(hwnd, host_path);
}

}  // namespace platform
