// Private window messages between parts of the installer process. The numbers are fixed: a second
// instance of another build posts UM_SHOW_EXISTING to the running one.
#ifndef APP_APP_MESSAGES_H_
#define APP_APP_MESSAGES_H_

#include "platform/ui/window_types.h"

namespace app {

// To the hidden instance window. The install-path edit's floating host window has closed; lParam
// is that host window's handle.
inline constexpr platform::UINT UM_EDIT_HOST_CLOSED = 0x1120C;
// To the hidden instance window, from a second instance: show the running instance's main window.
inline constexpr platform::UINT UM_SHOW_EXISTING = 0x1120D;

}  // namespace app

#endif  // APP_APP_MESSAGES_H_
