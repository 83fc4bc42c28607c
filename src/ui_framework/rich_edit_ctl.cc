/*
 * Places the native edit window exactly over the control's rectangle.
 */
#include "ui_framework/rich_edit_ctl.h"

platform::RECT CRichEditCtl::ChildRect() const {
  return platform::RECT{left_, top_, left_ + width_, top_ + height_};
}
