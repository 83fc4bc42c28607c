// CEditCtl (tag "edit"): a text field that owns a native single-line edit child for its whole life.
// The child sits inside the control's rectangle (left + 5, top + 5, width - 10, height - 6; moved
// right by the "icon" width); it is shown and hidden with the control, and the text is read from
// and written to it. The control draws a rounded white box, "hoverBack" (hovered) or "normalBack"
// over it, and the 16 x 16 icon. A press gives the edit the focus; EditDone posts UM_CTL_EDITDONE
// (lParam 0) when "tab" is set. No shipped layout uses it.
//
// The native child is made when the control first has a host window and a place.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_EDIT_CTL_H_
#define UI_FRAMEWORK_EDIT_CTL_H_

#include <string>

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;

class CEditCtl : public CBaseElementCtl {
 public:
  CEditCtl(platform::HWND owner, bool layered);
  ~CEditCtl() override;

  void ParseXml(const TiXmlElement* element) override;
  std::wstring GetTitle() override;
  void SetTitle(const std::wstring& title) override;
  void Show(bool visible) override;
  void SetRect(int left, int top, int width, int height) override;
  void SetRectEdges(int left, int top, int right, int bottom) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;
  void EditDone() override;

  platform::HWND edit_hwnd() const { return edit_; }

 protected:
  // Where the native child goes inside the control's current rectangle (host client coordinates).
  virtual platform::RECT ChildRect() const;
  // A typed character before the native edit sees it; false swallows it.
  virtual bool AcceptChar(wchar_t /*ch*/) { return true; }
  void EnsureChild();
  void PlaceChild();

  const CGdiBitmap* normal_back_ = nullptr;
  const CGdiBitmap* hover_back_ = nullptr;
  const CGdiBitmap* icon_ = nullptr;
  ColorRef border_ = 0;
  int tab_ = 0;
  int password_ = 0;
  int read_only_ = 0;
  bool hover_ = false;

 private:
  static platform::LRESULT ChildProc(platform::HWND hwnd,
                                     platform::UINT msg,
                                     platform::WPARAM wparam,
                                     platform::LPARAM lparam);

  platform::HWND edit_ = nullptr;
  platform::WNDPROC native_proc_ = nullptr;
};

#endif  // UI_FRAMEWORK_EDIT_CTL_H_
