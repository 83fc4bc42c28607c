// EditPopWindow: the native pop-up of a layered edit while the user types in it. A top-level pop-up
// without caption or border, owned by the control's host window, placed over the control's text
// rectangle, filled by one native single-line edit (CMyEditEx) that has the keyboard focus. With
// the GTK window layer the edit is a GtkEntry; headless, typed characters are injected.
//
// The object deletes itself when its window is destroyed (by the utility window once the entry has
// ended, or by a close request), or at once when the window cannot be made.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_EDIT_POP_WINDOW_H_
#define UI_FRAMEWORK_EDIT_POP_WINDOW_H_

#include <memory>

#include "ui_framework/ui_types.h"
#include "ui_framework/update_window_base.h"

class CLayeredEditCtl;
class CMyEditEx;

class EditPopWindow : public CUpdateWindowBase {
 public:
  static constexpr ColorRef kBrushColour = 0x002B2728;
  static constexpr ColorRef kTextBackground = 0x004E251C;
  static constexpr ColorRef kTextColour = 0x00FFFFFF;
  // Pop-up and visible; the native edit: child, visible, tab stop, horizontal scrolling.
  static constexpr platform::DWORD kStyle = 0x90000000;
  static constexpr platform::DWORD kEditStyle = 0x50010080;
  static constexpr platform::DWORD kEditExStyle = 0x80;

  explicit EditPopWindow(CLayeredEditCtl* control);
  ~EditPopWindow() override;

  // Creates the window at the screen rectangle, owned by `host`; null (nothing is left behind) when
  // it cannot be made.
  static EditPopWindow* Open(CLayeredEditCtl* control, platform::HWND host, const platform::RECT& screen);

  CLayeredEditCtl* control() const { return control_; }
  void set_control(CLayeredEditCtl* control) { control_ = control; }
  platform::HWND edit_hwnd() const;
  CMyEditEx* edit() const { return edit_.get(); }

 protected:
  platform::LRESULT WindowProc(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void OnFinalMessage() override;

 private:
  CLayeredEditCtl* control_;  // Not owned; null once the control has let go of the entry.
  std::unique_ptr<CMyEditEx> edit_;
  bool self_owned_ = false;
};

#endif  // UI_FRAMEWORK_EDIT_POP_WINDOW_H_
