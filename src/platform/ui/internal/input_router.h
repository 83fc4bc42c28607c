// The one path of mouse and keyboard input into the message queues, shared by the GTK backend's
// events and the injected input of tests: disabled windows drop input, a left press first asks the
// window WM_NCHITTEST (HTCAPTION starts a drag instead of a click), a press moves the keyboard focus
// to the pressed window, and WM_MOUSELEAVE comes only when TrackMouseLeave asked for it.
//
// Thread: the thread that drives the backend (GTK) or the test's thread. Messages are posted to the
// window's own thread; the hit test is sent (a direct call on the owner thread).
#ifndef PLATFORM_UI_INTERNAL_INPUT_ROUTER_H_
#define PLATFORM_UI_INTERNAL_INPUT_ROUTER_H_

#include "platform/ui/ui_testing.h"
#include "platform/ui/window_types.h"

namespace platform::internal {

enum class PressResult { kDropped, kClient, kCaption };

// Where the last mouse input happened, in screen coordinates (the pointer of the headless backend).
POINT LastInputPointer();

// True when the window and every parent above it are enabled.
bool AcceptsInput(HWND hwnd);

PressResult RouteMouseDown(HWND hwnd, POINT client, MouseButton button, bool double_click);
bool RouteMouseUp(HWND hwnd, POINT client, MouseButton button);
bool RouteMouseMove(HWND hwnd, POINT client);
bool RouteMouseLeave(HWND hwnd);
bool RouteWheel(HWND hwnd, POINT client, int delta);
// Key down (with its character, 0 for none) or key up.
bool RouteKey(HWND hwnd, UINT virtual_key, bool down, wchar_t ch, bool alt);
bool RouteChar(HWND hwnd, wchar_t ch);

// The windowing system moved or sized a window (a drag): the record follows, WM_MOVE/WM_SIZE posted.
void RouteBoundsChanged(HWND hwnd, const RECT& rect);
// The windowing system minimised or restored the window (the task bar, the window manager).
void RouteMinimizedChanged(HWND hwnd, bool minimized);
// The windowing system activated or deactivated the window (another program was clicked).
void RouteActivationChanged(HWND hwnd, bool active);
// The window lost the keyboard focus to another program or window.
void RouteFocusLost(HWND hwnd);
// The window's close button or Alt+F4 of the windowing system.
void RouteCloseRequest(HWND hwnd);

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_INPUT_ROUTER_H_
