// CCheckBoxCtl: a box of the three-frame strip "CHECKBOX" (unchecked, hover, checked) with its text
// beside it. The button-down toggles the check state and posts UM_CTL_CHANGED; the button-up posts
// UM_CTL_CLICKED. SetCheck changes the state without a notification.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_CHECK_BOX_CTL_H_
#define UI_FRAMEWORK_CHECK_BOX_CTL_H_

#include "ui_framework/button_ctl.h"

class CCheckBoxCtl : public CButtonCtl {
 public:
  static constexpr unsigned kTextFormat = 0x24;  // left, vertical centre, single line
  static constexpr int kTextSpacing = 5;

  CCheckBoxCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;

  void SetCheck(bool checked);
  bool GetCheck() const { return checked_; }

 private:
  bool checked_ = false;
  ColorRef check_text_colour_ = 0;  // black when the layout gives none
};

#endif  // UI_FRAMEWORK_CHECK_BOX_CTL_H_
