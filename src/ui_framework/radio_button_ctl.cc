/*
 * Implements a radio button: a box image split into two equal-width frames (left unselected, right
 * selected), drawn vertically centred at the control's left edge, followed by its title. A press
 * on an enabled, unselected button marks it selected and sends UM_RADIO_SELECT to the owner
 * window. Select and Unselect change only the look and flag and send nothing, so the owner can
 * clear the rest of the group without causing more notifications.
 */
#include "ui_framework/radio_button_ctl.h"

#include "platform/resource.h"
#include "platform/ui/window_api.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

CRadioButtonCtl::CRadioButtonCtl(platform::HWND owner, bool layered) : CButtonCtl(owner, layered) {
  kind_name_.clear();
  // The skin carries no "RadioButton" image; the control then draws its text only.
  image_ = GetGDIResource()->LoadImage(L"RadioButton", platform::kResourceTypeSkinImage);
}

void CRadioButtonCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  // Only a non-null image read from the element replaces the default the constructor loaded.
  if (const CGdiBitmap* image = ReadImage(element, "image")) {
    image_ = image;
  }
}

void CRadioButtonCtl::LButtonDown(platform::UINT, int, int) {
  // A selected button ignores further presses, so repeated clicks send UM_RADIO_SELECT once until
  // Unselect clears radio_selected_.
  if (state_ == kStateDisabled || radio_selected_) {
    return;
  }
  press_ = true;
  state_ = kStatePressed;
  radio_selected_ = true;
  Invalidate(true);
  if (owner_) {
    platform::SendMessage(owner_, UM_RADIO_SELECT, ControlToWParam(this), 0);
  }
}

void CRadioButtonCtl::Select() {
  radio_selected_ = true;
  state_ = kStatePressed;
  Invalidate(true);
}

void CRadioButtonCtl::Unselect() {
  radio_selected_ = false;
  press_ = false;
  state_ = kStateNormal;
  Invalidate(true);
}

void CRadioButtonCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  int box_width = 0;
  if (image_) {
    // The two frames sit side by side. A 40x20 image gives 20x20 frames, and the pressed state
    // takes its source from x = 20. An odd width drops the last column.
    const int fw = image_->width() / 2;
    const int fh = image_->height();
    const int frame = state_ == kStatePressed ? 1 : 0;
    gdi->DrawImagePart(dc, image_, UiRect::FromXywh(left_, top_ + (height_ - fh) / 2, fw, fh),
                       UiRect::FromXywh(frame * fw, 0, fw, fh), CGDIResource::kModeAlphaBlend);
    box_width = fw;
  }
  if (!title_.empty()) {
    // The text box starts after the box image plus the check box's spacing and reaches 4 pixels
    // past the control's right edge.
    const UiRect box{left_ + box_width + CCheckBoxCtl::kTextSpacing, top_, left_ + width_ + 4,
                     top_ + height_};
    if (layered_) {
      gdi->DrawTextPlusDefaultColour(dc, title_, box, radio_text_colour_, CCheckBoxCtl::kTextFormat);
    } else {
      gdi->DrawTextDefaultColour(dc, title_, box, radio_text_colour_, CCheckBoxCtl::kTextFormat);
    }
  }
}
