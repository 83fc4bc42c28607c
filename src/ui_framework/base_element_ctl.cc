/*
 * Holds the behaviour every control shares: reading the common layout attributes, keeping the
 * current and design rectangles, re-laying out when the parent resizes, invalidation, and routing
 * input to event slots or owner messages. One invalidator serves every non-layered control;
 * SetRectInvalidator installs it, and Invalidate reads it under its own mutex. ParseCommon fills
 * both rectangles with the same layout values, and Relayout then rewrites only the current one,
 * reading the design offsets for right and bottom anchoring. A double click or a right button
 * release posts a message to the owner, while mouse move and leave run event slots.
 */
#include "ui_framework/base_element_ctl.h"

#include <tinyxml.h>

#include <mutex>

#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

namespace {

// These are function-local statics, so the lock and the callable are built on first use, whatever
// order static initialisation takes in other files.
std::mutex& InvalidatorLock() {
  static std::mutex lock;
  return lock;
}
CBaseElementCtl::RectInvalidator& Invalidator() {
  static CBaseElementCtl::RectInvalidator invalidator;
  return invalidator;
}

}  // namespace

void CBaseElementCtl::SetRectInvalidator(RectInvalidator invalidator) {
  std::lock_guard<std::mutex> hold(InvalidatorLock());
  Invalidator() = std::move(invalidator);
}

CBaseElementCtl::CBaseElementCtl(platform::HWND owner, bool layered)
    : owner_(owner), cursor_(platform::LoadCursor(platform::IDC_ARROW)), layered_(layered) {}

CBaseElementCtl::~CBaseElementCtl() = default;

void CBaseElementCtl::ParseAlignment(const TiXmlElement* element) {
  x_alignment_ = ReadAlignment(element, "xAlignment", kAlignLeft);
  y_alignment_ = ReadAlignment(element, "yAlignment", kAlignTop);
  x_stretch_ = ReadStretch(element, "xStretch");
  y_stretch_ = ReadStretch(element, "yStretch");
}

void CBaseElementCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
}

void CBaseElementCtl::ParseCommon(const TiXmlElement* element) {
  id_ = ReadString(element, "id");
  name_ = ReadString(element, "name");
  title_ = ReadString(element, "title");
  tip_ = ReadString(element, "tip");
  style_ = static_cast<std::uint32_t>(ReadInt(element, "style"));
  style_ex_ = static_cast<std::uint32_t>(ReadInt(element, "style_ex"));
  left_ = ReadInt(element, "left");
  top_ = ReadInt(element, "top");
  width_ = ReadInt(element, "width");
  height_ = ReadInt(element, "height");
  // The design rectangle starts as a copy of the layout values, and later SetRect calls and
  // re-layouts leave it alone.
  design_left_ = left_;
  design_top_ = top_;
  design_width_ = width_;
  design_height_ = height_;
  ParseAlignment(element);
}

void CBaseElementCtl::Show(bool visible) {
  if (visible_ != visible) {
    visible_ = visible;
    Invalidate(true);
  }
}

void CBaseElementCtl::SetRectEdges(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  // Edges become a size: (10, 20, 110, 70) gives width 100 and height 50.
  width_ = right - left;
  height_ = bottom - top;
}

void CBaseElementCtl::SetRect(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void CBaseElementCtl::SetDesignEdges(int left, int top, int right, int bottom) {
  design_left_ = left;
  design_top_ = top;
  design_width_ = right - left;
  design_height_ = bottom - top;
}

void CBaseElementCtl::SetDesignRect(int left, int top, int width, int height) {
  design_left_ = left;
  design_top_ = top;
  design_width_ = width;
  design_height_ = height;
}

UiRect CBaseElementCtl::GetRect() const {
  return UiRect::FromXywh(left_, top_, width_, height_);
}

UiRect CBaseElementCtl::GetDesignRect() const {
  return UiRect::FromXywh(design_left_, design_top_, design_width_, design_height_);
}

void CBaseElementCtl::Invalidate(bool flag) {
  if (!owner_ || !flag) {
    return;
  }
  if (layered_) {
    platform::PostMessage(owner_, UM_LAYERED_PAINT, 0, kLayeredPaintFullOpacity);
    return;
  }
  // The callable is copied under the lock and called after the lock is released, so the lock is
  // not held while the host invalidates.
  RectInvalidator invalidate;
  {
    std::lock_guard<std::mutex> hold(InvalidatorLock());
    invalidate = Invalidator();
  }
  if (invalidate) {
    invalidate(owner_, GetRect());
  }
}

int CBaseElementCtl::MeasureText(const std::wstring& text, const CGdiFont* font) {
  return GetGDIResource()->MeasureText(text, font);
}

// Only the vertical position moves; nothing is invalidated, and dy is returned as given.
int CBaseElementCtl::ScrollBy(int dy) {
  top_ += dy;
  return dy;
}

void CBaseElementCtl::PostToOwner(platform::UINT msg, platform::LPARAM lparam) {
  if (owner_) {
    platform::PostMessage(owner_, msg, ControlToWParam(this), lparam);
  }
}

void CBaseElementCtl::NotifyChanged() {
  PostToOwner(UM_CTL_CHANGED);
}

void CBaseElementCtl::NotifyClicked() {
  PostToOwner(UM_CTL_CLICKED);
}

void CBaseElementCtl::NotifyReturn() {
  PostToOwner(UM_CTL_RETURN);
}

// A double click posts UM_CTL_CHANGED, not a click message.
void CBaseElementCtl::LButtonDblClk(platform::UINT, int, int) {
  NotifyChanged();
}

void CBaseElementCtl::RButtonUp(platform::UINT, int, int) {
  PostToOwner(UM_CTL_RCLICKED);
}

void CBaseElementCtl::MouseMove(platform::UINT, int, int) {
  FireAny(kHover);
}

void CBaseElementCtl::MouseLeave() {
  FireAny(kLeave);
}

void CBaseElementCtl::Relayout(int old_width, int old_height, int new_width, int new_height) {
  int x = left_, y = top_, w = width_, h = height_;
  // Right and bottom anchoring measure from the design offsets, so repeating a re-layout with the
  // same sizes gives the same place; scale and fill work from the current size and apply only the
  // change of the parent.
  if (x_alignment_ == kAlignRight) {
    // Right anchoring reads design_left_ as a distance back from the parent's right edge: design
    // 100 and a new width of 1000 give x = 900.
    x = new_width - design_left_;
  } else if (x_alignment_ == kAlignCenter) {
    // Centring uses the width from before this call's stretch: w 200 in a width of 1000 gives x =
    // 400.
    x = (new_width - w) / 2;
  }
  if (y_alignment_ == kAlignBottom) {
    y = new_height - design_top_;
  } else if (y_alignment_ == kAlignCenter) {
    y = (new_height - h) / 2;
  }
  if (x_stretch_ == kStretchScale) {
    // A parent that had no width gives no ratio; the width is kept then.
    if (old_width != 0) {
      // Scale: w 200, with the parent going from 800 to 1000, gives 250, truncated toward zero.
      w = static_cast<int>(static_cast<double>(w) * new_width / old_width);
    }
  } else if (x_stretch_ == kStretchFill) {
    // Fill keeps the distance to the parent's far edge: w 200, with 800 going to 1000, gives 400.
    w = new_width + w - old_width;
  }
  if (y_stretch_ == kStretchScale) {
    if (old_height != 0) {
      h = static_cast<int>(static_cast<double>(h) * new_height / old_height);
    }
  } else if (y_stretch_ == kStretchFill) {
    h = new_height + h - old_height;
  }
  left_ = x;
  top_ = y;
  width_ = w;
  height_ = h;
}

bool CBaseElementCtl::HitTest(int x, int y, int left, int top, int right, int bottom) const {
  return left <= x && x <= right && top <= y && y <= bottom;
}

bool CBaseElementCtl::Contains(int x, int y) const {
  // Both edges count, so a control at left 10 with width 100 answers for every x from 10 to 110.
  return HitTest(x, y, left_, top_, left_ + width_, top_ + height_);
}

// Id callables are ignored here, so the base click, right-click, return and changed fires run
// plain callables only.
int CBaseElementCtl::FirePlain(SlotIndex slot) {
  if (slots_[slot].plain) {
    slots_[slot].plain();
    return 0;
  }
  return -1;
}

int CBaseElementCtl::FireAny(SlotIndex slot) {
  // The plain callable wins; the id callable runs only when no plain one is bound, so the two
  // never both run.
  if (slots_[slot].plain) {
    slots_[slot].plain();
    return 0;
  }
  if (slots_[slot].with_id) {
    slots_[slot].with_id(id_);
    return 0;
  }
  return -1;
}

int CBaseElementCtl::FireClick() {
  return FirePlain(kClick);
}
int CBaseElementCtl::FireRightClick() {
  return FirePlain(kRightClick);
}
int CBaseElementCtl::FireReturn() {
  return FirePlain(kReturn);
}
int CBaseElementCtl::FireChanged() {
  return FirePlain(kChanged);
}
int CBaseElementCtl::FireValue() {
  return FireAny(kValue);
}
