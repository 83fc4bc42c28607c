// CMyEditEx: the native single-line edit inside a layered edit's pop-up, subclassed so that each
// typed character and the loss of the keyboard focus reach the control before the edit itself:
// WM_CHAR (Enter and Tab finish the entry, every character may ask for a path check; the character
// then goes on to the edit unchanged) and WM_KILLFOCUS (the entry ends). Everything else is the
// native edit's own handling.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_MY_EDIT_EX_H_
#define UI_FRAMEWORK_MY_EDIT_EX_H_

#include "platform/ui/window_types.h"

class EditPopWindow;

class CMyEditEx {
 public:
  explicit CMyEditEx(EditPopWindow* popup);
  ~CMyEditEx();
  CMyEditEx(const CMyEditEx&) = delete;
  CMyEditEx& operator=(const CMyEditEx&) = delete;

  // Creates the native edit as a child of `parent` filling `client`, subclasses it, gives it the
  // default font and the focus. False when the edit cannot be made.
  bool Create(platform::HWND parent, const platform::RECT& client);
  platform::HWND hwnd() const { return hwnd_; }

 private:
  static platform::LRESULT SubclassProc(platform::HWND hwnd,
                                        platform::UINT msg,
                                        platform::WPARAM wparam,
                                        platform::LPARAM lparam);
  platform::LRESULT Handle(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam);

  EditPopWindow* popup_;  // Not owned; owns this.
  platform::HWND hwnd_ = nullptr;
  platform::WNDPROC native_proc_ = nullptr;
};

#endif  // UI_FRAMEWORK_MY_EDIT_EX_H_
