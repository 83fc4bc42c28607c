/*
 * Reads the simple edit's attributes and keeps its width tied to the parent's width, less
 * "rightmargin".
 */
#include "ui_framework/sim_edit_ctl.h"

void CSimEditCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  tab_ = ReadInt(element, "tab");
  password_ = ReadInt(element, "pWd");
  border_ = ReadColour(element, "border");
  normal_back_ = ReadImage(element, "normalBack");
  hover_back_ = ReadImage(element, "hoverBack");
  icon_ = ReadImage(element, "icon");
  right_margin_ = ReadInt(element, "rightmargin");
  read_only_ = ReadInt(element, "readonly");
}

void CSimEditCtl::Relayout(int old_width, int old_height, int new_width, int new_height) {
  CEditCtl::Relayout(old_width, old_height, new_width, new_height);
  resized_ = true;
  // Example: with a parent 400 wide, rightmargin 20 and left 10, the width becomes 370.
  SetRect(left_, top_, new_width - right_margin_ - left_, height_);
}

platform::RECT CSimEditCtl::ChildRect() const {
  // The native child is inset 5 pixels on the left before any resize and 4 after. Both take 10
  // pixels off the width.
  const int x = left_ + (resized_ ? 4 : 5);
  return platform::RECT{x, top_ + 2, x + width_ - 10, top_ + height_ - 2};
}
