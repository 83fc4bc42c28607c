// CPanelCtl: a container of controls, so that a whole view can be shown, hidden, moved and re-laid
// out at once. Its children's layout coordinates are relative to the panel; it keeps them in its
// own control list (same owner window) and forwards the mouse, key, timer and message events to
// that list. Hiding a panel hides all its children; showing it shows them all again.
//
// Kind name "Panel": the window's list searches inside it and lets it track its own children.
// Thread: user-interface thread. Owns its children.
#ifndef UI_FRAMEWORK_PANEL_CTL_H_
#define UI_FRAMEWORK_PANEL_CTL_H_

#include "ui_framework/base_element_ctl.h"
#include "ui_framework/element_list.h"

class CGdiBitmap;

class CPanelCtl : public CBaseElementCtl {
 public:
  CPanelCtl(platform::HWND owner, bool layered);
  ~CPanelCtl() override;

  void ParseXml(const TiXmlElement* element) override;
  void Show(bool visible) override;
  void SetRect(int left, int top, int width, int height) override;
  void SetRectEdges(int left, int top, int right, int bottom) override;
  void Relayout(int old_width, int old_height, int new_width, int new_height) override;
  void Draw(cairo_t* dc) override;

  void FocusChanged(CBaseElementCtl* control) override;
  void BlinkTick() override;
  void OwnerMoved() override;
  void KeyDown(platform::UINT virtual_key) override;
  void KeyUp(platform::UINT virtual_key) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonDblClk(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void RButtonUp(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void MouseWheel(platform::UINT keys, int delta, int x, int y) override;
  void OnWindowMessage(platform::UINT msg,
                       platform::WPARAM wparam,
                       platform::LPARAM lparam,
                       bool& handled) override;
  void OnTimer(platform::UINT_PTR timer_id) override;
  CBaseElementCtl* FindChild(const std::wstring& id) const override;

  CElementList& children() { return list_; }
  bool has_border() const { return border_; }
  ColorRef back_colour() const { return back_colour_; }
  ColorRef border_colour() const { return border_colour_; }

 protected:
  // Moves every child by (dx, dy) with SetRect.
  void ShiftChildren(int dx, int dy);

  CElementList list_;
  const CGdiBitmap* background_ = nullptr;
  ColorRef back_colour_ = 0;
  ColorRef border_colour_ = 0;
  bool border_ = false;
};

#endif  // UI_FRAMEWORK_PANEL_CTL_H_
