#include "ui_framework/hyper_link_ctl.h"

#include "platform/ui/shell_dialogs.h"
#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"

CHyperLinkCtl::CHyperLinkCtl(platform::HWND owner, bool layered) : CButtonCtl(owner, layered) {
  kind_name_.clear();
  link_font_ = GetGDIResource()->DefaultFont();
  underline_font_ = GetGDIResource()->UnderlineFont();
}

void CHyperLinkCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  link_colour_ = ReadColour(element, "linkcolor");
  visited_colour_ = ReadColour(element, "visitedcolor");
  link_hover_colour_ = ReadColour(element, "hovercolor");
  if (ReadInt(element, "samllfont") != 0) {
    link_font_ = GetGDIResource()->SmallFont();
  }
  if (ReadInt(element, "samllerfont") != 0) {
    link_font_ = GetGDIResource()->SmallerFont();
  }
  text_format_ = ReadTextAlignment(element, "textAlignment");
  url_ = ReadString(element, "url");
}

void CHyperLinkCtl::MouseMove(platform::UINT keys, int x, int y) {
  // The hand while the pointer rests on the link; the list sends it to the host after this call.
  if (state_ != kStateDisabled) {
    cursor_ = platform::LoadCursor(platform::IDC_HAND);
  }
  CButtonCtl::MouseMove(keys, x, y);
}

void CHyperLinkCtl::MouseLeave() {
  CButtonCtl::MouseLeave();
  cursor_ = platform::LoadCursor(platform::IDC_ARROW);
}

void CHyperLinkCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  ColorRef colour = link_colour_;
  if (state_ == kStatePressed) {
    colour = visited_colour_;
  } else if (state_ == kStateHover) {
    colour = link_hover_colour_;
  } else if (state_ == kStateDisabled) {
    colour = kDisabledColour;
  }
  CGDIResource* gdi = GetGDIResource();
  UiRect box = GetRect();
  if (image_) {
    const int y = top_ + (height_ - image_->height()) / 2;
    gdi->DrawImage(dc, image_, left_, y, image_->width(), image_->height(), CGDIResource::kModeAlphaBlend,
                   255);
    box.left += image_->width() + kImageSpacing;
  }
  if (layered_) {
    gdi->DrawTextPlus(dc, title_, box, link_font_, colour, text_format_);
  } else {
    gdi->DrawTextGdi(dc, title_, box, link_font_, colour, text_format_);
  }
}

int CHyperLinkCtl::FireClick() {
  // The callable may end the window and this control with it; keep what is needed afterwards.
  const std::wstring url = url_;
  const int result = FirePlain(kClick);
  if (!url.empty()) {
    // Failures to open are not reported: the link has done what it can.
    platform::OpenWebAddress(url);
  }
  return result;
}
