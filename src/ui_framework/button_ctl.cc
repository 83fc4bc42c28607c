/*
 * A button whose state (normal, hover, pressed, disabled) is driven by the mouse handlers and
 * picks both the image frame and the text colour when drawing. Pressing fires the changed slot. A
 * click is posted to the owner only when the left button goes down and comes up without the
 * pointer leaving in between. Drawing paints a background (a four-frame image strip or a rounded
 * rectangle), then an optional icon, then the title beside it.
 */
#include "ui_framework/button_ctl.h"

#include <tinyxml.h>

#include <algorithm>

#include "ui_framework/gdi_resource.h"

namespace {

constexpr ColorRef kSelectedBorder = 0x000000FF;  // pure red
constexpr int kIconTextSpacing = 5;

}  // namespace

CButtonCtl::CButtonCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {
  kind_name_ = kKindDirectButton;
}

CButtonCtl::~CButtonCtl() = default;

void CButtonCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  image_ = ReadImage(element, "image");
  icon_ = ReadImage(element, "icon");
  small_icon_ = ReadImage(element, "smallicon");
  text_colour_ = ReadColour(element, "textcolor");
  hover_colour_ = ReadColour(element, "hovercolor");
  down_colour_ = ReadColour(element, "downcolor");
  disabled_colour_ = ReadColour(element, "discolor");
  corners_ = ReadRect(element, "corner");
  text_offset_ = ReadInt(element, "hdelta");
  normal_border_ = ReadColour(element, "bgnormalborder");
  normal_fill_ = ReadColour(element, "bgnormalbrush");
  hover_border_ = ReadColour(element, "bghoverborder");
  hover_fill_ = ReadColour(element, "bghoverbrush");
  down_fill_ = ReadColour(element, "bgdownbrush");
  down_border_ = ReadColour(element, "bgdownborder");
  if (ReadInt(element, "bigfont") != 0) {
    font_ = GetGDIResource()->BigFont();
  }
}

void CButtonCtl::SetEnabled(bool enabled) {
  // Enabling always returns to normal, whatever hover state the pointer was in.
  SetState(enabled ? kStateNormal : kStateDisabled);
}

void CButtonCtl::SetState(int state) {
  if (state_ != state) {
    state_ = state;
    Invalidate(true);
  }
}

void CButtonCtl::LButtonDown(platform::UINT, int, int) {
  if (state_ == kStateDisabled) {
    return;
  }
  press_ = true;
  SetState(kStatePressed);
  // The press reaches callables through the changed slot, the id callable included.
  FirePress();
}

void CButtonCtl::MouseMove(platform::UINT, int, int) {
  if (state_ == kStateDisabled) {
    return;
  }
  SetState(press_ ? kStatePressed : kStateHover);
}

void CButtonCtl::MouseLeave() {
  if (state_ == kStateDisabled) {
    return;
  }
  // Leaving clears press_, so the sequence down, leave, move back, up ends with before = hover and
  // posts no click.
  press_ = false;
  SetState(kStateNormal);
}

void CButtonCtl::LButtonUp(platform::UINT, int, int) {
  if (!visible_ || state_ == kStateDisabled) {
    return;
  }
  // The state is read before SetState overwrites it with hover, because the click test needs the
  // pressed state.
  const int before = state_;
  SetState(kStateHover);
  if (press_ && before == kStatePressed) {
    // The owner gets UM_CTL_CLICKED; the click slot is not fired here.
    NotifyClicked();
  }
  press_ = false;
}

int CButtonCtl::FireClick() {
  return FireAny(kClick);
}

int CButtonCtl::FireRightClick() {
  return FireAny(kRightClick);
}

int CButtonCtl::FirePress() {
  return FireAny(kChanged);
}

void CButtonCtl::Select() {
  selected_ = true;
  Invalidate(true);
}

void CButtonCtl::Unselect() {
  selected_ = false;
  Invalidate(true);
}

void CButtonCtl::SetIcon(const CGdiBitmap* icon) {
  icon_ = icon;
  Invalidate(true);
}

// Frame positions in the image and icon strips: normal 0, hover 1, pressed 2, disabled 3. Any
// other state value draws frame 0.
int CButtonCtl::FrameIndex() const {
  switch (state_) {
    case kStateHover:
      return 1;
    case kStatePressed:
      return 2;
    case kStateDisabled:
      return 3;
    default:
      return 0;
  }
}

ColorRef CButtonCtl::TextColour() const {
  switch (state_) {
    case kStateHover:
      return hover_colour_;
    case kStatePressed:
      return down_colour_;
    case kStateDisabled:
      return disabled_colour_;
    default:
      return text_colour_;
  }
}

void CButtonCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  const int frame = FrameIndex();
  const UiRect rect = GetRect();

  // Background.
  if (!image_) {
    ColorRef border = normal_border_, fill = normal_fill_;
    if (state_ == kStateHover) {
      border = hover_border_;
      fill = hover_fill_;
    } else if (state_ == kStatePressed) {
      border = down_border_;
      fill = down_fill_;
    }
    // Selection shows only here, as the border colour, so a button with an image draws no
    // selection.
    gdi->DrawRoundRectPlus(dc, rect, selected_ ? kSelectedBorder : border, fill);
  } else {
    // Four frames sit side by side, or stacked when vertical_strip_ is set: a 400 by 30 strip
    // gives 100 by 30 frames, and hover reads from x 100.
    const int fw = vertical_strip_ ? image_->width() : image_->width() / 4;
    const int fh = vertical_strip_ ? image_->height() / 4 : image_->height();
    const UiRect src =
        vertical_strip_ ? UiRect::FromXywh(0, frame * fh, fw, fh) : UiRect::FromXywh(frame * fw, 0, fw, fh);
    // A frame smaller than the control in either direction is drawn by nine-grid; otherwise the
    // frame part fills the rectangle.
    if (fw < width_ || fh < height_) {
      if (corners_.left == corners_.right && corners_.top == corners_.bottom) {
        // Corners whose left equals right and top equals bottom are replaced by kDefaultCorners,
        // and the replacement stays in corners_.
        corners_ = kDefaultCorners;
      }
      gdi->DrawNineGrid(dc, image_, rect, src, 255, corners_);
    } else {
      gdi->DrawImagePart(dc, image_, rect, src, CGDIResource::kModeAlphaBlend);
    }
  }

  // Icon strip or small icon before the text, the pair centred together.
  int text_width = title_.empty() ? 0 : MeasureText(title_, nullptr) + kIconTextSpacing;
  UiRect text_box{left_, top_ + text_offset_, left_ + width_, top_ + height_};
  unsigned format = kTextFormat;
  if (icon_) {
    const int iw = icon_->width() / 4;
    const int ih = icon_->height();
    // The icon and the text are centred as a pair and clamped at the left edge: width 200, a
    // 96-wide strip (iw 24) and text of 60 (text_width 65) give ix = left_ + 55 and text from
    // left_ + 84.
    const int ix = left_ + std::max(0, (width_ - iw - text_width) / 2);
    const int iy = top_ + std::max(0, (height_ - ih) / 2);
    gdi->DrawImagePart(dc, icon_, UiRect::FromXywh(ix, iy, iw, ih), UiRect::FromXywh(frame * iw, 0, iw, ih),
                       CGDIResource::kModeAlphaBlend);
    format = kIconTextFormat;
    text_box.left = ix + iw + kIconTextSpacing;
    if (icon_text_gap_ > 0) {
      text_box.right = ix + iw + icon_text_gap_ + kIconTextSpacing;
    }
  } else if (small_icon_) {
    const int iw = small_icon_->width();
    const int ih = small_icon_->height();
    const int ix = left_ + (width_ - text_width - iw - kIconTextSpacing) / 2;
    const int iy = top_ + (height_ - ih) / 2;
    gdi->DrawImage(dc, small_icon_, ix, iy, iw, ih, CGDIResource::kModeAlphaBlend, 255);
    format = kIconTextFormat;
    text_box.left = ix + iw + kIconTextSpacing;
    if (icon_text_gap_ > 0) {
      text_box.right = ix + iw + icon_text_gap_ + kIconTextSpacing;
    }
  }

  if (!title_.empty()) {
    if (layered_) {
      if (font_) {
        gdi->DrawTextPlus(dc, title_, text_box, font_, TextColour(), format);
      } else {
        gdi->DrawTextPlusDefaultColour(dc, title_, text_box, TextColour(), format);
      }
    } else {
      gdi->DrawTextGdi(dc, title_, text_box, font_, TextColour(), format);
    }
  }
}
