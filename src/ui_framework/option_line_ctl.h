// COptionLineCtl: a caption followed by a rule: the title in the default font at the control's
// left, then a line from the end of the text to the right edge along the control's top edge.
// No shipped layout uses it.
//
// Kind name "DUIOptionLine". Thread: user-interface thread.
#ifndef UI_FRAMEWORK_OPTION_LINE_CTL_H_
#define UI_FRAMEWORK_OPTION_LINE_CTL_H_

#include "ui_framework/base_element_ctl.h"

class COptionLineCtl : public CBaseElementCtl {
 public:
  COptionLineCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void Draw(cairo_t* dc) override;

 private:
  const CGdiFont* font_ = nullptr;
  ColorRef text_colour_ = 0;
  ColorRef line_colour_ = 0;
};

#endif  // UI_FRAMEWORK_OPTION_LINE_CTL_H_
