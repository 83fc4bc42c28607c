/*
 * Implements a check box drawn from a three-frame image strip, with its title to the right. The
 * mouse handlers flip checked_ and turn it into a visual state: checked shows the pressed frame,
 * and unchecked shows hover under the pointer. A disabled state blocks every mouse handler.
 */
#include "ui_framework/check_box_ctl.h"

#include "platform/resource.h"
#include "ui_framework/gdi_resource.h"

CCheckBoxCtl::CCheckBoxCtl(platform::HWND owner, bool layered) : CButtonCtl(owner, layered) {
  kind_name_.clear();
  // The built-in strip is the default; ParseXml replaces it only when the layout names one.
  image_ = GetGDIResource()->LoadImage(L"CHECKBOX", platform::kResourceTypeSkinImage);
}

void CCheckBoxCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  // A layout that names no image keeps the constructor's "CHECKBOX".
  if (const CGdiBitmap* image = ReadImage(element, "image")) {
    image_ = image;
  }
  check_text_colour_ = ReadColour(element, "textcolor");
}

void CCheckBoxCtl::LButtonDown(platform::UINT, int, int) {
  if (state_ == kStateDisabled) {
    return;
  }
  checked_ = !checked_;
  // Sets state_ directly rather than through SetState, so the single Invalidate below repaints the
  // toggle.
  state_ = checked_ ? kStatePressed : kStateNormal;
  press_ = checked_;
  Invalidate(true);
  NotifyChanged();
}

void CCheckBoxCtl::LButtonUp(platform::UINT, int, int) {
  if (state_ == kStateDisabled) {
    return;
  }
  NotifyClicked();
}

void CCheckBoxCtl::MouseMove(platform::UINT, int, int) {
  if (state_ == kStateDisabled) {
    return;
  }
  // A checked box keeps its checked frame under the pointer; only an unchecked one shows hover.
  SetState(checked_ ? kStatePressed : kStateHover);
}

void CCheckBoxCtl::MouseLeave() {
  if (state_ == kStateDisabled) {
    return;
  }
  if (!checked_) {
    SetState(kStateNormal);
  }
}

void CCheckBoxCtl::SetCheck(bool checked) {
  checked_ = checked;
  // While disabled, the value is stored but the state stays disabled, so the box keeps drawing
  // frame 0.
  if (state_ != kStateDisabled) {
    press_ = checked;
    SetState(checked ? kStatePressed : kStateNormal);
  }
}

void CCheckBoxCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  int box_width = 0;
  if (image_) {
    // Example: a 48x16 strip gives 16-pixel frames; pressed reads source x 32, hover 16, normal
    // and disabled 0.
    const int fw = image_->width() / 3;
    const int fh = image_->height();
    int frame = 0;
    if (state_ == kStatePressed) {
      frame = 2;
    } else if (state_ == kStateHover) {
      frame = 1;
    }
    const int y = top_ + (height_ - fh) / 2;
    gdi->DrawImagePart(dc, image_, UiRect::FromXywh(left_, y, fw, fh),
                       UiRect::FromXywh(frame * fw, 0, fw, fh), CGDIResource::kModeAlphaBlend);
    box_width = fw;
  }
  if (!title_.empty()) {
    // The text starts kTextSpacing pixels after the box, or that far from the left edge when there
    // is no image.
    const UiRect box{left_ + box_width + kTextSpacing, top_, left_ + width_ + 4, top_ + height_};
    if (layered_) {
      gdi->DrawTextPlusDefaultColour(dc, title_, box, check_text_colour_, kTextFormat);
    } else {
      gdi->DrawTextDefaultColour(dc, title_, box, check_text_colour_, kTextFormat);
    }
  }
}
