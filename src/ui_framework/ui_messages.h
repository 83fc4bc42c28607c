// The private window messages by which controls report to their host window. The control pointer
// travels in wParam (as an integer) unless a row says otherwise.
//
//   UM_TOOLTIP        sent by the control list: wParam 1 show / 0 hide, lParam the tip text
//                     (const wchar_t*, valid during the call) when showing
//   UM_SETCURSOR      sent by the control list: wParam the cursor (platform::HCURSOR)
//   UM_CTL_CLICKED    posted: the host calls the control's FireClick
//   UM_CTL_RCLICKED   posted: the host calls FireRightClick
//   UM_CTL_RETURN     posted: the host may call FireReturn
//   UM_CTL_EDITDONE   posted by edits; lParam is edit-specific
//   UM_CTL_CHANGED    posted: the host may call FireChanged
//   UM_LAYERED_PAINT  posted by Invalidate of a layered control: wParam 0, lParam the opacity 100
//   UM_RADIO_SELECT   sent by a radio button that became selected
//
// Posted notifications run their callables after the mouse or key handler has returned, from the
// host's message loop on the user-interface thread.
#ifndef UI_FRAMEWORK_UI_MESSAGES_H_
#define UI_FRAMEWORK_UI_MESSAGES_H_

#include "platform/ui/window_types.h"

inline constexpr platform::UINT UM_TOOLTIP = 0x1400;
inline constexpr platform::UINT UM_SETCURSOR = 0x1401;
inline constexpr platform::UINT UM_CTL_CLICKED = 0x1420;
inline constexpr platform::UINT UM_CTL_RCLICKED = 0x1421;
inline constexpr platform::UINT UM_CTL_RETURN = 0x1423;
inline constexpr platform::UINT UM_CTL_EDITDONE = 0x1424;
inline constexpr platform::UINT UM_CTL_CHANGED = 0x1426;
inline constexpr platform::UINT UM_LAYERED_PAINT = 0x5400;
inline constexpr platform::UINT UM_RADIO_SELECT = 12000;

// The opacity in percent that a control's Invalidate asks the layered repaint for.
inline constexpr platform::LPARAM kLayeredPaintFullOpacity = 100;

#endif  // UI_FRAMEWORK_UI_MESSAGES_H_
