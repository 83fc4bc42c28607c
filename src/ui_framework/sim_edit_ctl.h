// CSimEditCtl (tag "simedit"): an "edit" with tighter insets (native child at left + 5, top + 2,
// width - 10, height - 4) that follows its parent's width: on a parent resize its width becomes the
// new parent width minus "rightmargin" minus its left, and the child moves to (left + 4, top + 2)
// with size (width - 10, height - 4). No shipped layout uses it.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_SIM_EDIT_CTL_H_
#define UI_FRAMEWORK_SIM_EDIT_CTL_H_

#include "ui_framework/edit_ctl.h"

class CSimEditCtl : public CEditCtl {
 public:
  using CEditCtl::CEditCtl;

  void ParseXml(const TiXmlElement* element) override;
  void Relayout(int old_width, int old_height, int new_width, int new_height) override;

 protected:
  platform::RECT ChildRect() const override;

 private:
  int right_margin_ = 0;
  bool resized_ = false;
};

#endif  // UI_FRAMEWORK_SIM_EDIT_CTL_H_
