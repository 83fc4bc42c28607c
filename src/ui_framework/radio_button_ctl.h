// CRadioButtonCtl: a two-frame box ("RadioButton": unselected, selected) with its text. Pressing an
// unselected radio button selects it and sends UM_RADIO_SELECT to the owner, which clears the
// others of its group. No shipped layout uses it.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_RADIO_BUTTON_CTL_H_
#define UI_FRAMEWORK_RADIO_BUTTON_CTL_H_

#include "ui_framework/button_ctl.h"

class CRadioButtonCtl : public CButtonCtl {
 public:
  CRadioButtonCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void Draw(cairo_t* dc) override;
  void Select() override;
  void Unselect() override;

 private:
  bool radio_selected_ = false;
  ColorRef radio_text_colour_ = 0;
};

#endif  // UI_FRAMEWORK_RADIO_BUTTON_CTL_H_
