// CDUINumEdit (tag "numedit"): a numeric field: an "edit" whose native child takes digits only
// (other typed characters are swallowed; Backspace still deletes). Reads "border", "textcolor" and
// "frame". No shipped layout uses it.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_DUI_NUM_EDIT_H_
#define UI_FRAMEWORK_DUI_NUM_EDIT_H_

#include "ui_framework/edit_ctl.h"

class CDUINumEdit : public CEditCtl {
 public:
  using CEditCtl::CEditCtl;

  void ParseXml(const TiXmlElement* element) override;
  void Draw(cairo_t* dc) override;

 protected:
  bool AcceptChar(wchar_t ch) override;

 private:
  ColorRef text_colour_ = 0;
  const CGdiBitmap* frame_ = nullptr;
};

#endif  // UI_FRAMEWORK_DUI_NUM_EDIT_H_
