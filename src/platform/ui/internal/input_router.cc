/*
 * Turns backend mouse, keyboard and window-system events into messages posted to each window's own
 * queue. Every Route function first resolves the handle through InputTarget, and most then check
 * AcceptsInput, so a disabled window or a window under a disabled parent drops the event. Two
 * process-wide atomics carry state between calls. g_buttons holds the MK_ flags of the buttons now
 * down and becomes the wparam of later mouse messages. g_pointer keeps the screen point of the
 * last mouse message posted. A press has to come before its release for the flags to be right,
 * since a release clears its bit whatever became of the press.
 */
#include "platform/ui/internal/input_router.h"

#include <atomic>

#include "platform/ui/internal/message_queue.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform::internal {
namespace {

// Set by RouteMouseDown only after the press passes every check, and cleared by RouteMouseUp
// before any check, so a release always clears its bit.
std::atomic<WPARAM> g_buttons{0};
// Written only by PostInput for messages in the WM_MOUSEFIRST..WM_MOUSELAST range, and read back
// by LastInputPointer.
std::atomic<std::int64_t> g_pointer{0};  // x in the high, y in the low 32 bits

// Any button other than kLeft counts as the right button.
WPARAM ButtonFlag(MouseButton button) {
  return button == MouseButton::kLeft ? MK_LBUTTON : MK_RBUTTON;
}

// Null for unknown handles, windows of another process (remote) and message-only windows; none of
// these ever gets routed input.
std::shared_ptr<WindowRecord> InputTarget(HWND hwnd) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || record->remote || record->message_only)
    return nullptr;
  return record;
}

bool PostInput(const std::shared_ptr<WindowRecord>& record,
               UINT msg,
               WPARAM wparam,
               LPARAM lparam,
               POINT screen) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    // y goes through uint32 so that a negative y cannot sign-extend over the x half. For example,
    // x=100 and y=-5 pack as 100 in the high word and 0xFFFFFFFB in the low word.
    g_pointer = (static_cast<std::int64_t>(screen.x) << 32) | static_cast<std::uint32_t>(screen.y);
  }
  // The message keeps the screen point as its pt and the current MessageTime() as its time.
  MSG m{record->hwnd, msg, wparam, lparam, MessageTime(), screen};
  return record->queue->Post(m);
}

POINT ToScreen(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

// The top-level window that holds hwnd.
HWND TopLevelOf(HWND hwnd) {
  // The walk stops after 64 levels and returns the handle reached at that depth. An unknown handle
  // anywhere on the chain gives null. parent is read under the manager's mutex.
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    auto record = WindowManager::Get().Find(hwnd);
    if (!record)
      return nullptr;
    HWND parent;
    {
      std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
      parent = record->parent;
    }
    if (!parent)
      return hwnd;
    hwnd = parent;
  }
  return hwnd;
}

}  // namespace

// The arithmetic shift gives x back, and the low word read as int32 gives y, so the (100, -5)
// above unpacks as 100 and -5. Before any mouse input the result is (0, 0).
POINT LastInputPointer() {
  const std::int64_t packed = g_pointer.load();
  return POINT{static_cast<int>(packed >> 32),
               static_cast<int>(static_cast<std::int32_t>(packed & 0xFFFFFFFF))};
}

bool AcceptsInput(HWND hwnd) {
  // The lock is taken again for each level and released at the end of that iteration. An unknown
  // handle on the chain means false. A chain deeper than 64 levels counts as enabled.
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    auto record = WindowManager::Get().Find(hwnd);
    if (!record)
      return false;
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    if (!record->enabled)
      return false;
    hwnd = record->parent;
  }
  return true;
}

PressResult RouteMouseDown(HWND hwnd, POINT client, MouseButton button, bool double_click) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return PressResult::kDropped;
  const POINT screen = ToScreen(hwnd, client);
  if (button == MouseButton::kLeft) {
    // Only left presses are hit-tested. The message is sent synchronously, with screen
    // coordinates. An HTCAPTION answer posts the nonclient message with the hit code as wparam and
    // returns before the focus or the button state change.
    const LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCAPTION) {
      PostInput(record, double_click ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTCAPTION,
                MAKELPARAM(screen.x, screen.y), screen);
      return PressResult::kCaption;
    }
  }
  // A press moves the keyboard focus to the pressed window (its edit keeps it when it has it).
  if (record->thread == std::this_thread::get_id()) {
    // Focus moves only when the current focus lies outside this top-level window, so a focused
    // edit inside the same window keeps the focus. Otherwise the focus goes to the top-level
    // window.
    const HWND top = TopLevelOf(hwnd);
    if (TopLevelOf(GetFocus()) != top)
      SetFocus(top == hwnd ? hwnd : top);
  }
  // Set before posting, so the press message's wparam already includes the button being pressed.
  g_buttons |= ButtonFlag(button);
  UINT msg;
  if (button == MouseButton::kLeft) {
    // A double click becomes WM_LBUTTONDBLCLK only when the window class has CS_DBLCLKS. Otherwise
    // nothing is posted for it, and the right button never gets a double-click message.
    const bool dblclks = record->window_class && (record->window_class->style & CS_DBLCLKS);
    msg = double_click && dblclks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    if (double_click && !dblclks)
      return PressResult::kClient;  // the second press already came
  } else {
    if (double_click)
      return PressResult::kClient;
    msg = WM_RBUTTONDOWN;
  }
  PostInput(record, msg, g_buttons.load(), MAKELPARAM(client.x, client.y), screen);
  return PressResult::kClient;
}

bool RouteMouseUp(HWND hwnd, POINT client, MouseButton button) {
  auto record = InputTarget(hwnd);
  // Cleared before the target check, so a release over a window that is gone or disabled still
  // releases the button.
  g_buttons &= ~ButtonFlag(button);
  if (!record || !AcceptsInput(hwnd))
    return false;
  return PostInput(record, button == MouseButton::kLeft ? WM_LBUTTONUP : WM_RBUTTONUP, g_buttons.load(),
                   MAKELPARAM(client.x, client.y), ToScreen(hwnd, client));
}

bool RouteMouseMove(HWND hwnd, POINT client) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return false;
  return PostInput(record, WM_MOUSEMOVE, g_buttons.load(), MAKELPARAM(client.x, client.y),
                   ToScreen(hwnd, client));
}

// No AcceptsInput check here. The leave depends only on the pending track_leave request.
bool RouteMouseLeave(HWND hwnd) {
  auto record = InputTarget(hwnd);
  if (!record)
    return false;
  {
    // One WM_MOUSELEAVE per request, as with TrackMouseEvent.
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // The request is tested and cleared under the lock, so two leaves racing for one request post
    // only one message.
    if (!record->track_leave)
      return false;
    record->track_leave = false;
  }
  return PostInput(record, WM_MOUSELEAVE, 0, 0, POINT{});
}

bool RouteWheel(HWND hwnd, POINT client, int delta) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return false;
  const POINT screen = ToScreen(hwnd, client);
  // The wheel message carries screen coordinates, as on Windows.
  return PostInput(record, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(g_buttons.load()), delta),
                   MAKELPARAM(screen.x, screen.y), screen);
}

bool RouteKey(HWND hwnd, UINT virtual_key, bool down, wchar_t ch, bool alt) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return false;
  const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // A down carries repeat count 1. An up carries repeat count 1 with the previous-state and
  // transition bits set, as Windows keyboard messages do.
  const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  if (!PostInput(record, msg, virtual_key, flags, POINT{}))
    return false;
  // WM_CHAR follows the key message in queue order. It is sent only for a press that has a
  // character and no Alt, and only if the key message itself was posted.
  if (down && ch && !alt)
    PostInput(record, WM_CHAR, ch, 1, POINT{});
  return true;
}

bool RouteChar(HWND hwnd, wchar_t ch) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return false;
  return PostInput(record, WM_CHAR, ch, 1, POINT{});
}

void RouteBoundsChanged(HWND hwnd, const RECT& rect) {
  auto record = InputTarget(hwnd);
  if (!record)
    return;
  RECT old;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    old = record->rect;
    // An unchanged rectangle posts nothing. Otherwise the record is updated before the messages go
    // out.
    if (old == rect)
      return;
    record->rect = rect;
  }
  // Position and size are compared separately. Moving from (0,0,100,100) to (10,0,100,100) posts
  // WM_MOVE with 10,0 and also WM_SIZE with 90x100.
  if (old.left != rect.left || old.top != rect.top) {
    PostInput(record, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top), POINT{});
  }
  if (old.width() != rect.width() || old.height() != rect.height()) {
    PostInput(record, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.width(), rect.height()), POINT{});
  }
}

void RouteMinimizedChanged(HWND hwnd, bool minimized) {
  auto record = InputTarget(hwnd);
  if (!record)
    return;
  RECT rect;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // Only a real change posts. A minimise posts lparam 0, and a restore posts the record's
    // current width and height.
    if (record->minimized == minimized)
      return;
    record->minimized = minimized;
    rect = record->rect;
  }
  PostInput(record, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
            minimized ? 0 : MAKELPARAM(rect.width(), rect.height()), POINT{});
}

void RouteActivationChanged(HWND hwnd, bool active) {
  auto record = InputTarget(hwnd);
  if (!record)
    return;
  WindowManager& manager = WindowManager::Get();
  const HWND foreground = manager.foreground();
  // The foreground becomes null on deactivation, so a later activate of any window counts as a
  // change.
  if (active == (foreground == hwnd))
    return;  // already known, e.g. our own SetForegroundWindow
  manager.set_foreground(active ? hwnd : nullptr);
  PostInput(record, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0, POINT{});
}

void RouteFocusLost(HWND hwnd) {
  auto record = InputTarget(hwnd);
  // The focus is cleared only on the window's own thread and only while this window still holds
  // it, so a focus that has already moved elsewhere is left alone.
  if (!record || record->thread != std::this_thread::get_id())
    return;
  if (GetFocus() == hwnd)
    SetFocus(nullptr);
}

void RouteCloseRequest(HWND hwnd) {
  auto record = InputTarget(hwnd);
  if (!record || !AcceptsInput(hwnd))
    return;
  // Posted as SC_CLOSE through WM_SYSCOMMAND, so the window's own handling decides whether it
  // closes. A disabled window ignores the request.
  PostInput(record, WM_SYSCOMMAND, SC_CLOSE, 0, POINT{});
}

}  // namespace platform::internal
