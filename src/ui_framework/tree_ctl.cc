/*
 * Keeps a vertical stack of owned button items inside the tree's rectangle: it places them, sends
 * mouse input to the one under the pointer and draws them. AddItem puts each new item under the
 * previous one. ItemAt finds the item under a point, and the mouse handlers forward to it while
 * tracking hover_item_ and pressed_item_, which are null or point into items_. A change of hovered
 * item is reported to the owner window through UM_TOOLTIP and UM_SETCURSOR.
 */
#include "ui_framework/tree_ctl.h"

#include <tinyxml.h>

#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

CTreeCtl::CTreeCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {
  kind_name_ = L"DUITree";
}

CTreeCtl::~CTreeCtl() = default;

void CTreeCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  background_ = ReadImage(element, "background");
}

CButtonCtl* CTreeCtl::AddItem(std::unique_ptr<CButtonCtl> item) {
  // The first item starts at the tree's top edge and each later one at the previous item's bottom;
  // with the tree's top at 40 and a first item 24 pixels high, the second item goes at y 64.
  int y = top_;
  if (!items_.empty()) {
    const UiRect last = items_.back()->GetRect();
    y = last.bottom;
  }
  const UiRect r = item->GetRect();
  item->SetRect(left_, y, width_, r.height());
  item->SetOwner(owner_);
  items_.push_back(std::move(item));
  return items_.back().get();
}

CButtonCtl* CTreeCtl::ItemAt(int x, int y) const {
  for (const auto& item : items_) {
    // Hidden items are skipped, and where items overlap the one added first wins.
    if (item->IsVisible() && item->Contains(x, y)) {
      return item.get();
    }
  }
  return nullptr;
}

void CTreeCtl::SendToOwner(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) const {
  if (owner_) {
    platform::SendMessage(owner_, msg, wparam, lparam);
  }
}

void CTreeCtl::LButtonDown(platform::UINT keys, int x, int y) {
  pressed_item_ = ItemAt(x, y);
  if (pressed_item_) {
    pressed_item_->LButtonDown(keys, x, y);
  }
}

void CTreeCtl::LButtonUp(platform::UINT keys, int x, int y) {
  // The release goes to the item under the pointer now, which may differ from the pressed one;
  // pressed_item_ is cleared either way.
  CButtonCtl* item = ItemAt(x, y);
  if (item) {
    item->LButtonUp(keys, x, y);
  }
  pressed_item_ = nullptr;
}

void CTreeCtl::MouseMove(platform::UINT keys, int x, int y) {
  CButtonCtl* item = ItemAt(x, y);
  if (item != hover_item_) {
    if (hover_item_) {
      hover_item_->MouseLeave();
    }
    // The tip is hidden before any new one is shown, so the old tip goes away even over empty
    // space; with no item under the pointer the cursor falls back to the tree's own.
    SendToOwner(UM_TOOLTIP, 0, 0);
    SendToOwner(UM_SETCURSOR, reinterpret_cast<platform::WPARAM>(item ? item->GetCursor() : cursor_), 0);
    if (item) {
      const std::wstring tip = item->GetTip();
      // The tip string lives only until the end of this block, which is enough because SendMessage
      // delivers synchronously, as UM_TOOLTIP requires.
      SendToOwner(UM_TOOLTIP, 1, reinterpret_cast<platform::LPARAM>(tip.c_str()));
    }
    hover_item_ = item;
  }
  if (item) {
    item->MouseMove(keys, x, y);
  }
}

void CTreeCtl::MouseLeave() {
  if (hover_item_) {
    hover_item_->MouseLeave();
    hover_item_ = nullptr;
  }
  pressed_item_ = nullptr;
}

void CTreeCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  const UiRect rect = GetRect();
  cairo_save(dc);
  cairo_rectangle(dc, rect.left, rect.top, rect.width(), rect.height());
  // AddItem stacks items without limit, so clipping keeps items below the tree's rectangle from
  // drawing outside it.
  cairo_clip(dc);
  if (background_) {
    gdi->DrawImageIn(dc, background_, rect, CGDIResource::kModeAlphaBlend, 255);
  }
  for (const auto& item : items_) {
    if (item->IsVisible()) {
      item->Draw(dc);
    }
  }
  cairo_restore(dc);
}
