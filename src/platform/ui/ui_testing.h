// What tests (and the demo's screenshots) need of the window layer: which backend runs, input
// injected as if a person used the mouse and keyboard, a window's surface saved as PNG, and the
// scripted answers of the headless folder picker.
//
// Injected input goes through the same path as real input: a disabled window drops it, a left
// button press first asks the window WM_NCHITTEST (HTCAPTION makes it a WM_NCLBUTTONDOWN, the start
// of a drag), and the messages are posted to the window's thread. Works with both backends.
//
// Thread: any, except that SaveWindowPng reads the surface last handed to UpdateLayeredWindow.
#ifndef PLATFORM_UI_UI_TESTING_H_
#define PLATFORM_UI_UI_TESTING_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window_types.h"

namespace platform {

enum class UiBackend { kGtk, kHeadless };

// Chosen once, on first use: CORVANE_UI=gtk or =headless; unset: gtk when DISPLAY is set and the
// display can be opened, else headless.
UiBackend ActiveUiBackend();

enum class MouseButton { kLeft, kRight };

bool InjectMouseMove(HWND hwnd, POINT client);
bool InjectMouseDown(HWND hwnd, POINT client, MouseButton button);
bool InjectMouseUp(HWND hwnd, POINT client, MouseButton button);
// Down and up at one point.
bool InjectClick(HWND hwnd, POINT client, MouseButton button = MouseButton::kLeft);
// The pointer left the window (WM_MOUSELEAVE when TrackMouseLeave asked for it).
bool InjectMouseLeave(HWND hwnd);
// delta in WHEEL_DELTA units (120 one notch away from the user).
bool InjectWheel(HWND hwnd, POINT client, int delta);
// A drag with the left button from one client point to another (points of the window as it was
// when the drag began). A press on the caption (HTCAPTION) moves the window by the drag's distance,
// as the windowing system's move does, and the window gets WM_MOVE; any other press is a press, a
// move and a release. With the GTK backend the move itself is the window manager's; use a real
// pointer (xdotool) there.
bool InjectDrag(HWND hwnd, POINT from_client, POINT to_client);
// Key down (and its WM_CHAR when the key types one: Enter 13, Tab 9, Back 8, Escape 27), key up.
bool InjectKey(HWND hwnd, UINT virtual_key);
// A typed character (WM_CHAR), as an input method delivers it.
bool InjectChar(HWND hwnd, wchar_t ch);

// The tool tip the window shows now (SetToolTip), empty when none. Headless backend only.
std::wstring ShownToolTip(HWND hwnd);

// The tool tip's wrapping width (SetToolTipMaxWidth), 0 when never set. Headless backend only.
int ShownToolTipMaxWidth(HWND hwnd);
// The size of the window's icon (SetWindowIcon), 0 x 0 when none. Headless backend only.
SIZE WindowIconSize(HWND hwnd);
// Whether the window's surface came from UpdateWindowSurface (opaque painting) rather than the
// layered path. Headless backend only.
bool SurfaceIsOpaque(HWND hwnd);

// Writes what the window shows (its layered surface with its constant alpha, or its plain
// background) as a PNG file at a host path. False when the window has no surface or the file cannot
// be written.
bool SaveWindowPng(HWND hwnd, const std::string& host_path);

// The next answers of the headless folder picker, first to last: a Windows path, or nothing for
// "cancelled". Without a scripted answer, CORVANE_FOLDER_ANSWER (a Windows path) is used when set,
// otherwise the picker is cancelled.
void SetFolderAnswersForTesting(std::vector<std::optional<std::wstring>> answers);
// The addresses OpenWebAddress opened with the headless backend, oldest first.
std::vector<std::wstring> OpenedWebAddressesForTesting();

// --- Input scripts (headless backend only) -------------------------------------------------------
//
// With CORVANE_UI=headless and CORVANE_UI_SCRIPT naming a host file, a thread of the process plays
// the file's lines against the windows it shows, one after the other, as a person would:
//
//   wait ID              until a shown window has the control ID shown (and enabled)
//   wait_disabled ID     until a shown window has the control ID shown and disabled
//   wait_hidden ID       until no shown window has the control ID shown
//   wait_edit            until a native edit is shown (the pop-up of a layered edit that was clicked)
//   wait_no_edit         until no native edit is shown (the pop-up lost the focus and went)
//   click ID             a left click at the middle of the control ID (the newest window that
//                        shows it: a pop-up before its owner); waits for the control first
//   click_at X Y         a left click at the client point (X, Y) of the newest shown window
//   key VK               a key press (decimal virtual-key code) on the newest shown edit, else on
//                        the newest shown window
//   alt_f4               the system close command (WM_SYSCOMMAND SC_CLOSE) to the newest shown window
//   type TEXT            the characters of TEXT (UTF-8, to the end of the line) typed the same way
//   folder PATH          the folder picker's next answer; "folder" alone cancels it
//   snapshot NAME        the newest shown window as NAME.png in CORVANE_UI_SNAPSHOTS (default: the
//                        script's folder)
//   wait_file PATH       until the host file PATH exists (a test's gate: it opens when the test
//                        has seen what it waits for)
//   text ID              writes "input script: text ID = TEXT" with the control's text (UTF-8);
//                        waits for the control first
//   # ...                a comment; blank lines are skipped
//
// A wait gives up after CORVANE_UI_SCRIPT_TIMEOUT seconds (default 60); a line that cannot be
// played ends the script. Each played line, and why the script ended early, are written to
// standard error as "input script: ...". Controls are not windows: the layer above tells where a
// control is through the locator below.

// Where control `id` of window `hwnd` is (client coordinates) and whether it is shown and enabled.
// Called on the script's thread; false when the window has no such control.
struct ScriptControl {
  RECT rect{};
  bool shown = false;
  bool enabled = false;
  std::wstring text;
};
using ScriptControlLocator = std::function<bool(HWND hwnd, const std::wstring& id, ScriptControl* control)>;
void SetScriptControlLocator(ScriptControlLocator locator);

// Runs the script's input injection on the windows' own thread, as real input arrives there (a
// press then moves the keyboard focus, so an open edit loses it). Without one the script injects
// from its own thread. The runner returns once `inject` has run.
using ScriptInputRunner = std::function<void(const std::function<void()>& inject)>;
void SetScriptInputRunner(ScriptInputRunner runner);

}  // namespace platform

#endif  // PLATFORM_UI_UI_TESTING_H_
