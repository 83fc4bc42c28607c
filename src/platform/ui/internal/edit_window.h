// The built-in single-line edit window class (L"EDIT"). Its content is the window text. Typed
// characters arrive as WM_CHAR and take effect only when they reach this procedure, so a window that
// subclasses the edit (GWLP_WNDPROC) sees each character before it is inserted and may swallow it.
//
// Thread: the edit's owner thread.
#ifndef PLATFORM_UI_INTERNAL_EDIT_WINDOW_H_
#define PLATFORM_UI_INTERNAL_EDIT_WINDOW_H_

#include <cstddef>

#include "platform/ui/window_types.h"

namespace platform::internal {

inline constexpr wchar_t kEditClassName[] = L"EDIT";
// The limit of an edit that was never given one with EM_LIMITTEXT.
inline constexpr std::size_t kDefaultEditLimit = 32767;

LRESULT EditWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_EDIT_WINDOW_H_
