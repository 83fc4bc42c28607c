// CLayeredEditCtl (tag "layedit"): the text field the framework draws itself, like every other
// control. Only while the user types does a small native pop-up (EditPopWindow, holding the native
// edit CMyEditEx) sit exactly over its text rectangle; when that edit loses the keyboard focus the
// typed text becomes the control's title and the pop-up goes away.
//
// The text is the title. Typing posts UM_EDIT_CHECK (wParam the "checkpath" value) to the host for
// every character when "checkpath" is set; Enter finishes the entry (EditDone, UM_CTL_RETURN), Tab
// finishes it (EditDone); EditDone posts UM_CTL_EDITDONE (lParam "index") only when "tab" is set.
// Closing the pop-up is reported to the process's utility window (SetHostClosedNotification), which
// destroys the pop-up's window.
//
// Thread: user-interface thread. The pop-up object deletes itself with its window.
#ifndef UI_FRAMEWORK_LAYERED_EDIT_CTL_H_
#define UI_FRAMEWORK_LAYERED_EDIT_CTL_H_

#include <functional>
#include <string>

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;
class EditPopWindow;

// A character was typed into a path field; wParam the field's "checkpath" value, lParam 0.
inline constexpr platform::UINT UM_EDIT_CHECK = 12002;

class CLayeredEditCtl : public CBaseElementCtl {
 public:
  enum State { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3 };
  // The native edit takes at most this many characters.
  static constexpr int kLengthLimit = 5000;
  static constexpr ColorRef kInitialText = 0x00CCCCCC;
  static constexpr ColorRef kInitialBorder = 0x00666666;
  static constexpr ColorRef kInitialFill = 0x002B2728;
  static constexpr wchar_t kBullet = 0x25CF;

  // Where a closing pop-up is reported: the window (asked at that moment; null: nobody, the pop-up
  // then closes itself) and the message, posted with wParam 0 and lParam the pop-up's handle.
  static void SetHostClosedNotification(std::function<platform::HWND()> window, platform::UINT message);

  CLayeredEditCtl(platform::HWND owner, bool layered);
  ~CLayeredEditCtl() override;

  void ParseXml(const TiXmlElement* element) override;
  // With a pop-up open, what is in its native edit now.
  std::wstring GetTitle() override;
  void SetTitle(const std::wstring& title) override;
  void Show(bool visible) override;
  void SetRectEdges(int left, int top, int right, int bottom) override;
  void SetRect(int left, int top, int width, int height) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;
  void EditDone() override;

  // Opens the pop-up over the text rectangle (one at a time).
  void OpenPopup();
  // Copies the native edit's text into the title.
  void TakeText();
  void SetEditState(int state);

  // Called by the pop-up's native edit.
  void OnCharTyped(wchar_t ch);
  void OnEditFocusLost();
  // Called by the pop-up whose window is gone while the entry was open (its host closed): the
  // pop-up is forgotten (its edit has handed its text over on its way out).
  void OnPopupDestroyed();

  int state() const { return state_; }
  UiRect text_rect() const { return text_rect_; }
  platform::HWND popup_hwnd() const;
  platform::HWND popup_edit_hwnd() const;
  int check_path() const { return check_path_; }
  ColorRef current_text_colour() const { return current_text_; }
  // What Draw writes as text: the title, or one bullet per character for a password field.
  std::wstring DisplayText() const;

 private:
  void ForgetPopup();

  EditPopWindow* popup_ = nullptr;  // Not owned: the pop-up deletes itself with its window.
  UiRect text_rect_{};
  int state_ = kNormal;
  bool pressed_ = false;
  ColorRef current_text_ = kInitialText;
  ColorRef current_border_ = kInitialBorder;
  ColorRef current_fill_ = kInitialFill;
  ColorRef text_colour_ = 0, hover_text_ = 0, down_text_ = 0;
  ColorRef bg_normal_border_ = 0, bg_normal_brush_ = 0, bg_hover_border_ = 0, bg_hover_brush_ = 0;
  ColorRef bg_down_brush_ = 0, bg_down_border_ = 0;
  const CGdiBitmap* normal_back_ = nullptr;
  const CGdiBitmap* hover_back_ = nullptr;
  const CGdiBitmap* image_ = nullptr;
  const CGdiBitmap* icon_ = nullptr;
  int tab_ = 0;
  int index_ = 0;
  int password_ = 0;
  int read_only_ = 0;
  int check_path_ = 0;
};

#endif  // UI_FRAMEWORK_LAYERED_EDIT_CTL_H_
