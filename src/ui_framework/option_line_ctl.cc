/*
 * Draws the title followed by a rule along the control's top edge, from the end of the text to the
 * right edge. Layered windows use the Plus drawing calls; others use the plain ones.
 */
#include "ui_framework/option_line_ctl.h"

#include <tinyxml.h>

#include "ui_framework/gdi_resource.h"

namespace {

constexpr unsigned kCaptionFormat = 0x20;  // left, top, single line

}  // namespace

COptionLineCtl::COptionLineCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {
  kind_name_ = L"DUIOptionLine";
  font_ = GetGDIResource()->DefaultFont();
}

void COptionLineCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  text_colour_ = ReadColour(element, "textcolor");
  line_colour_ = ReadColour(element, "linecolor");
}

void COptionLineCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  const UiRect box = GetRect();
  if (layered_) {
    gdi->DrawTextPlus(dc, title_, box, font_, text_colour_, kCaptionFormat);
  } else {
    gdi->DrawTextGdi(dc, title_, box, font_, text_colour_, kCaptionFormat);
  }
  // When the title is as wide as the control or wider, no line is drawn. For example, with left_
  // 10, width_ 100 and text 120 wide, text_end is 130, which is not below right at 110.
  const int text_end = left_ + MeasureText(title_, font_);
  const int right = left_ + width_;
  if (text_end < right) {
    if (layered_) {
      gdi->DrawLinePlus(dc, text_end, top_, right, top_, line_colour_);
    } else {
      gdi->DrawLine(dc, text_end, top_, right, top_, line_colour_);
    }
  }
}
