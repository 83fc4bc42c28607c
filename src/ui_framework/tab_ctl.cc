/*
 * Implements a tab button that keeps the pressed look while checked. After a completed click it
 * asks its tab list to activate the tab's id, and the list then calls SetChecked on every tab.
 */
#include "ui_framework/tab_ctl.h"

#include "platform/resource.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/tab_list_ctl.h"

CTabCtl::CTabCtl(platform::HWND owner, bool layered, CTabListCtl* tab_list)
    : CButtonCtl(owner, layered), tab_list_(tab_list) {
  kind_name_.clear();
  image_ = GetGDIResource()->LoadImage(L"TABUPDATE", platform::kResourceTypeSkinImage);
}

void CTabCtl::ParseXml(const TiXmlElement* element) {
  // The constructor's image is saved so that a null image_ left by the button's reader can be put
  // back.
  const CGdiBitmap* default_image = image_;
  CButtonCtl::ParseXml(element);
  if (image_ == nullptr) {
    image_ = default_image;
  }
}

void CTabCtl::MouseLeave() {
  if (state_ == kStateDisabled) {
    return;
  }
  press_ = false;
  // Leaving restores the checked look rather than always the normal one, so a checked tab stays
  // pressed.
  SetState(checked_ ? kStatePressed : kStateNormal);
}

void CTabCtl::LButtonUp(platform::UINT, int, int) {
  if (!visible_ || state_ == kStateDisabled) {
    return;
  }
  // Only a press that is still in the pressed state counts. press_ is cleared either way, so the
  // next release cannot repeat the click.
  const bool click = press_ && state_ == kStatePressed;
  press_ = false;
  if (!click) {
    return;
  }
  NotifyClicked();
  if (tab_list_) {
    tab_list_->ActivateTab(id_);
  }
}

void CTabCtl::SetChecked(bool checked) {
  checked_ = checked;
  SetState(checked ? kStatePressed : kStateNormal);
}

void CTabCtl::Invalidate(bool flag) {
  if (layered_) {
    CButtonCtl::Invalidate(flag);
    return;
  }
  // The tab's look reaches 2 pixels beyond its rectangle above and below.
  const int saved_top = top_, saved_height = height_;
  top_ -= 2;
  height_ += 4;
  CButtonCtl::Invalidate(flag);
  // Both fields are restored at once, so the widened rectangle affects only this invalidation.
  top_ = saved_top;
  height_ = saved_height;
}
