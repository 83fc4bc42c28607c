/*
 * Holds a control list and passes every event to it. ParseXml builds the children from the
 * element's child elements. Moving or re-laying out the panel first shifts the children back to
 * panel-relative coordinates, then changes the panel, then shifts them by its new origin. Drawing
 * paints the panel first and its children last, so the children appear on top.
 */
#include "ui_framework/panel_ctl.h"

#include <tinyxml.h>

#include "ui_framework/control_factory.h"
#include "ui_framework/gdi_resource.h"

CPanelCtl::CPanelCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered), list_(owner) {
  kind_name_ = kKindPanel;
  // Caret blinks must reach edits inside the panel.
  wants_ticks_ = true;
}

CPanelCtl::~CPanelCtl() = default;

void CPanelCtl::ParseXml(const TiXmlElement* element) {
  // ParseCommon runs first so that left_ and top_ already hold the panel's position when they are
  // passed to the children's creation below.
  ParseCommon(element);
  background_ = ReadImage(element, "background");
  back_colour_ = ReadColour(element, "backcolor");
  border_colour_ = ReadColour(element, "bordercolor");
  border_ = ReadInt(element, "border") == 1;
  list_.set_owner(owner_);
  CControlFactory::CreateControls(element, ControlContainer::kPanel, owner_, layered_, left_, top_, &list_);
}

void CPanelCtl::Show(bool visible) {
  // A repeated call with the same value returns without touching the children or repainting. A
  // change sets every child to the panel's state, including a child that was hidden on its own.
  if (visible == visible_) {
    return;
  }
  visible_ = visible;
  for (size_t i = 0; i < list_.size(); ++i) {
    list_.at(i)->Show(visible);
  }
  Invalidate(true);
}

void CPanelCtl::ShiftChildren(int dx, int dy) {
  for (size_t i = 0; i < list_.size(); ++i) {
    CBaseElementCtl* child = list_.at(i);
    const UiRect r = child->GetRect();
    child->SetRect(r.left + dx, r.top + dy, r.width(), r.height());
  }
}

void CPanelCtl::SetRect(int left, int top, int width, int height) {
  // Example: a panel at (10,20) with a child at (15,25). SetRect(100,50,...) first moves the child
  // to (5,5), the base sets left_ 100 and top_ 50, and the child ends at (105,55).
  ShiftChildren(-left_, -top_);
  CBaseElementCtl::SetRect(left, top, width, height);
  ShiftChildren(left_, top_);
}

void CPanelCtl::SetRectEdges(int left, int top, int right, int bottom) {
  // Converts the edges into width and height so that the child shifting in SetRect also applies
  // here.
  SetRect(left, top, right - left, bottom - top);
}

void CPanelCtl::Relayout(int old_width, int old_height, int new_width, int new_height) {
  ShiftChildren(-left_, -top_);
  // The panel's size is saved before the base Relayout changes width_ and height_. Each child is
  // then re-laid out against the panel's old and new size, not the window's.
  const int old_panel_width = width_;
  const int old_panel_height = height_;
  CBaseElementCtl::Relayout(old_width, old_height, new_width, new_height);
  for (size_t i = 0; i < list_.size(); ++i) {
    list_.at(i)->Relayout(old_panel_width, old_panel_height, width_, height_);
  }
  // The children are shifted only after they have been re-laid out in panel-relative form.
  ShiftChildren(left_, top_);
}

void CPanelCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  const UiRect rect = GetRect();
  // In a layered window the image goes first and the border rectangle is drawn over it only when
  // "border" is 1. Otherwise a rectangle in the border and back colours is always drawn first,
  // with the image over it.
  if (layered_) {
    if (background_) {
      gdi->DrawImageIn(dc, background_, rect, CGDIResource::kModeAlphaBlend, 255);
    }
    if (border_) {
      gdi->DrawRectanglePlus(dc, rect, border_colour_, back_colour_);
    }
  } else {
    gdi->DrawRectangle(dc, rect, border_colour_, back_colour_);
    if (background_) {
      gdi->DrawImageIn(dc, background_, rect, CGDIResource::kModeAlphaBlend, 255);
    }
  }
  list_.DispatchDraw(dc);
}

void CPanelCtl::FocusChanged(CBaseElementCtl* control) {
  // The base class handles the focus change first, then every child hears which control has the
  // focus.
  CBaseElementCtl::FocusChanged(control);
  list_.DispatchFocus(control);
}

void CPanelCtl::BlinkTick() {
  list_.DispatchBlink();
}
void CPanelCtl::OwnerMoved() {
  list_.DispatchOwnerMoved();
}
void CPanelCtl::KeyDown(platform::UINT virtual_key) {
  list_.DispatchKeyDown(virtual_key);
}
void CPanelCtl::KeyUp(platform::UINT virtual_key) {
  list_.DispatchKeyUp(virtual_key);
}
void CPanelCtl::LButtonDown(platform::UINT keys, int x, int y) {
  list_.DispatchLButtonDown(keys, x, y);
}
void CPanelCtl::LButtonDblClk(platform::UINT keys, int x, int y) {
  list_.DispatchLButtonDblClk(keys, x, y);
}
void CPanelCtl::LButtonUp(platform::UINT keys, int x, int y) {
  list_.DispatchLButtonUp(keys, x, y);
}
void CPanelCtl::RButtonUp(platform::UINT keys, int x, int y) {
  list_.DispatchRButtonUp(keys, x, y);
}
void CPanelCtl::MouseMove(platform::UINT keys, int x, int y) {
  list_.DispatchMouseMove(keys, x, y);
}
void CPanelCtl::MouseWheel(platform::UINT keys, int delta, int x, int y) {
  list_.DispatchWheel(keys, delta, x, y);
}
void CPanelCtl::OnTimer(platform::UINT_PTR timer_id) {
  list_.DispatchTimer(timer_id);
}

void CPanelCtl::MouseLeave() {
  list_.DispatchMouseLeave();
}

void CPanelCtl::OnWindowMessage(platform::UINT msg,
                                platform::WPARAM wparam,
                                platform::LPARAM lparam,
                                bool& handled) {
  list_.DispatchMessage(msg, wparam, lparam, handled);
}

CBaseElementCtl* CPanelCtl::FindChild(const std::wstring& id) const {
  return list_.FindControl(id);
}
