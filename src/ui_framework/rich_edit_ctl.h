// CRichEditCtl (tag "richedit"): a text box hosted in a native edit window; on this window layer
// the native edit is single-line and unformatted, so the box holds plain text. No shipped layout
// uses it.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_RICH_EDIT_CTL_H_
#define UI_FRAMEWORK_RICH_EDIT_CTL_H_

#include "ui_framework/edit_ctl.h"

class CRichEditCtl : public CEditCtl {
 public:
  using CEditCtl::CEditCtl;

 protected:
  // The native window fills the control.
  platform::RECT ChildRect() const override;
};

#endif  // UI_FRAMEWORK_RICH_EDIT_CTL_H_
