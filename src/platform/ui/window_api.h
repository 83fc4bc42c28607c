// The window manager's services: window classes and windows, the per-thread message queues
// (post, send, peek, get, quit), window timers, window attributes, placement, enabling and focus.
// They behave like the Windows functions of the same names; where they differ, the comment says so.
//
// Threads: a window belongs to the thread that created it; its procedure only ever runs on that
// thread. Each thread that creates a window or reads messages gets a message queue on first use.
// PostMessage, PostThreadMessage, SendMessage, IsWindow and the attribute reads are callable from
// any thread. SendMessage to a window of another thread queues the call, and waits for the owner
// thread to run it inside its next PeekMessage/GetMessage/WaitMessage; while it waits, the sender
// still answers messages sent to its own windows, so two threads sending to each other never lock.
// The remaining operations (create, destroy, show, move, timers ...) are meant for the owner thread.
//
// Failure: functions return false / null / 0 for a handle that names no window, and never crash on
// a stale handle.
//
// Example:
//   WNDCLASSEXW wc; wc.lpfnWndProc = &MyProc; wc.lpszClassName = L"MyClass";
//   RegisterClassEx(wc);
//   HWND hwnd = CreateWindowEx(0, L"MyClass", L"", WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, this);
//   PostMessage(hwnd, WM_USER + 1, 0, 0);
#ifndef PLATFORM_UI_WINDOW_API_H_
#define PLATFORM_UI_WINDOW_API_H_

#include <string>
#include <string_view>
#include <thread>

#include "platform/ui/window_types.h"

namespace platform {

// --- Classes and windows ------------------------------------------------------------------------

// Registers a window class for the whole process. False when the name is empty, already taken or
// the class has no procedure. The built-in class L"EDIT" (the native single-line edit) exists
// without registration.
bool RegisterClassEx(const WNDCLASSEXW& wc);
bool UnregisterClass(std::wstring_view class_name);

// Creates a window of a registered class; sends WM_NCCREATE and WM_CREATE (lParam: CREATESTRUCTW*)
// before returning. parent: HWND_MESSAGE makes a message-only window (never shown, found by
// FindWindowEx(HWND_MESSAGE, ...), also from other processes of the machine); with WS_CHILD it is
// the parent, otherwise the owner. A WM_CREATE result of -1 destroys the window and returns null.
// WS_VISIBLE shows it at once.
HWND CreateWindowEx(DWORD ex_style,
                    std::wstring_view class_name,
                    std::wstring_view title,
                    DWORD style,
                    int x,
                    int y,
                    int width,
                    int height,
                    HWND parent,
                    void* param);

// Sends WM_DESTROY and WM_NCDESTROY, destroys owned windows and children first, kills its timers,
// and drops its messages still queued. False when the handle names no window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// The default handling: WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE,
// SC_MINIMIZE/SC_RESTORE minimise and restore; WM_NCHITTEST answers HTCLIENT; WM_SETTEXT and
// WM_GETTEXT(LENGTH) set and read the window text; everything else answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Finds a window by class and title (either may be empty for "any"). parent HWND_MESSAGE searches
// the message-only windows of this process and then those of the other processes of this machine;
// a window of another process comes back as a handle on which IsWindow, GetWindowLongPtr
// (GWLP_USERDATA), GetClassName, GetWindowText and PostMessage work. parent null searches this
// process's top-level windows. after: continue the search behind that window (local windows only).
HWND FindWindowEx(HWND parent, HWND after, std::wstring_view class_name, std::wstring_view title);

// Registered messages: the same text gives the same number in this process (0xC000 and up).
UINT RegisterWindowMessage(std::wstring_view name);

// --- Messages -----------------------------------------------------------------------------------

// Queues a message for the window's thread; hwnd null posts to the calling thread. False when
// the window is gone.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
bool PostThreadMessage(std::thread::id thread, UINT msg, WPARAM wparam, LPARAM lparam);
// Makes the calling thread's next GetMessage return 0 once the messages already posted are read.
void PostQuitMessage(int exit_code);
// Calls the window procedure (see the thread notes above). 0 when the window is gone.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Order in which a thread's messages come out: messages sent from other threads (run inside the
// call, never returned), then posted messages in posting order (input included), then WM_QUIT, then
// WM_TIMER of timers that are due. filter_hwnd null takes any message of the thread; min/max 0/0
// takes any number.
bool PeekMessage(MSG* msg, HWND filter_hwnd, UINT min, UINT max, UINT remove);
// Waits for a message; returns 0 for WM_QUIT, else 1 (-1 for a bad pointer).
int GetMessage(MSG* msg, HWND filter_hwnd, UINT min, UINT max);
// Does nothing: key messages already arrive with their WM_CHAR (see the input notes in README.md).
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Waits until the calling thread's queue has a message (or a sent message was answered).
void WaitMessage();
// Waits at most timeout_ms (negative: without limit) for a message; true when one is there.
bool MsgWaitForInput(int timeout_ms);

// --- Timers -------------------------------------------------------------------------------------

// Starts or restarts window timer (hwnd, id): WM_TIMER (wParam id) is queued every elapse_ms, at
// most one pending at a time. Returns id (a new id when hwnd is null), 0 for a bad window.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms);
bool KillTimer(HWND hwnd, UINT_PTR id);

// --- Attributes ---------------------------------------------------------------------------------

// GWLP_USERDATA, GWLP_WNDPROC (subclassing: the old procedure comes back), GWL_STYLE, GWL_EXSTYLE.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Sets the window text directly (no WM_SETTEXT); for an edit window, its content.
bool SetWindowText(HWND hwnd, std::wstring_view text);
std::wstring GetWindowText(HWND hwnd);
std::wstring GetClassName(HWND hwnd);
// GW_OWNER: the owner of a top-level window.
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetParent(HWND hwnd);
std::thread::id GetWindowThreadId(HWND hwnd);

// --- State and placement ------------------------------------------------------------------------

// A disabled window gets no mouse or key input (the input is dropped, not queued). Returns whether
// the window was disabled before. Sends WM_ENABLE.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
// SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA, SW_MINIMIZE, SW_SHOWMINIMIZED, SW_RESTORE. Returns
// whether it was visible before.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Keyboard focus of the calling thread; sends WM_KILLFOCUS to the old and WM_SETFOCUS to the new.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// insert_after: HWND_TOPMOST / HWND_NOTOPMOST change topmost; null (HWND_TOP) keeps it. Sends
// WM_MOVE (lParam client origin) and WM_SIZE (lParam width, height) when they change.
bool SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height);
// Screen coordinates for top-level windows; children: relative to their parent's client area.
bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
bool IsTopmost(HWND hwnd);

// --- Painting -----------------------------------------------------------------------------------

// Adds the rectangle (null: the whole client area) to the window's update area. While the area is
// not empty one WM_PAINT waits in the window's queue, however many invalidations come, so a burst
// of changes paints once. `erase` is accepted for the Windows signature; painting covers the area.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
// Takes the update area (client coordinates) and empties it; false when nothing needed painting.
// The WM_PAINT handler calls it, paints, and hands its result to UpdateWindowSurface.
bool BeginPaint(HWND hwnd, RECT* update);
// The update area still waiting, without taking it.
bool GetUpdateRect(HWND hwnd, RECT* update);

// --- Pointer ------------------------------------------------------------------------------------

// Asks for one WM_MOUSELEAVE when the pointer next leaves the window (TrackMouseEvent, TME_LEAVE).
bool TrackMouseLeave(HWND hwnd);
HCURSOR LoadCursor(int cursor_id);  // IDC_ARROW, IDC_HAND, IDC_IBEAM; others give the arrow
// The cursor shown over the windows of hwnd's class (SetClassLongPtr GCLP_HCURSOR).
HCURSOR SetClassCursor(HWND hwnd, HCURSOR cursor);
HCURSOR GetClassCursor(HWND hwnd);
bool GetCursorPos(POINT* point);

// --- Display ------------------------------------------------------------------------------------

// The usable part of the primary monitor, in screen coordinates.
RECT GetWorkArea();

}  // namespace platform

#endif  // PLATFORM_UI_WINDOW_API_H_
