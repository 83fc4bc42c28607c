/*
 * Wraps a native EDIT child window. It is created lazily, placed inside the control's rectangle
 * and subclassed so ChildProc can filter typed characters and report Tab or Enter. The control
 * keeps the child's text cached in title_ and paints the frame, background and icon around the
 * child itself.
 */
#include "ui_framework/edit_ctl.h"

#include "platform/ui/window_api.h"
#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kIconLeft = 5;
constexpr ColorRef kWhite = 0x00FFFFFF;

}  // namespace

CEditCtl::CEditCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {}

CEditCtl::~CEditCtl() {
  // Clearing the user data first makes ChildProc fall back to DefWindowProc for the messages sent
  // during destruction, instead of using this object.
  if (edit_ != nullptr && platform::IsWindow(edit_)) {
    platform::SetWindowLongPtr(edit_, platform::GWLP_USERDATA, 0);
    platform::DestroyWindow(edit_);
  }
}

void CEditCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  tab_ = ReadInt(element, "tab");
  border_ = ReadColour(element, "border");
  normal_back_ = ReadImage(element, "normalBack");
  hover_back_ = ReadImage(element, "hoverBack");
  icon_ = ReadImage(element, "icon");
  password_ = ReadInt(element, "pWd");
  read_only_ = ReadInt(element, "readonly");
}

platform::RECT CEditCtl::ChildRect() const {
  const int shift = icon_ != nullptr ? icon_->width() : 0;
  // Insets are 5 pixels on the left, top and right and 1 at the bottom, shifted by the icon width.
  // Example: left 10, width 200 and a 16-wide icon give 31 to 205.
  return platform::RECT{left_ + 5 + shift, top_ + 5, left_ + width_ - 5, top_ + height_ - 1};
}

void CEditCtl::EnsureChild() {
  // Needs a live owner and a positive size, and creates the child at most once; until then every
  // caller sees edit_ as null.
  if (edit_ != nullptr || owner_ == nullptr || !platform::IsWindow(owner_) || width_ <= 0 || height_ <= 0) {
    return;
  }
  const platform::RECT rect = ChildRect();
  platform::DWORD style = platform::WS_CHILD | platform::WS_TABSTOP | platform::ES_AUTOHSCROLL;
  if (visible_) {
    style |= platform::WS_VISIBLE;
  }
  edit_ = platform::CreateWindowEx(0, L"EDIT", title_, style, rect.left, rect.top, rect.width(),
                                   rect.height(), owner_, nullptr);
  if (edit_ == nullptr) {
    return;
  }
  // The back-pointer is stored before the window procedure is replaced, so ChildProc can find this
  // object from its first message.
  platform::SetWindowLongPtr(edit_, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(this));
  native_proc_ = reinterpret_cast<platform::WNDPROC>(  // NOLINT(performance-no-int-to-ptr)
      platform::SetWindowLongPtr(edit_, platform::GWLP_WNDPROC,
                                 reinterpret_cast<platform::LONG_PTR>(&CEditCtl::ChildProc)));
}

void CEditCtl::PlaceChild() {
  EnsureChild();
  if (edit_ != nullptr) {
    const platform::RECT rect = ChildRect();
    platform::MoveWindow(edit_, rect.left, rect.top, rect.width(), rect.height());
  }
}

platform::LRESULT CEditCtl::ChildProc(platform::HWND hwnd,
                                      platform::UINT msg,
                                      platform::WPARAM wparam,
                                      platform::LPARAM lparam) {
  auto* self = reinterpret_cast<CEditCtl*>(  // NOLINT(performance-no-int-to-ptr)
      platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
  // The edit_ check ignores a window whose user data points to a control that no longer owns it.
  if (self == nullptr || self->edit_ != hwnd) {
    return platform::DefWindowProc(hwnd, msg, wparam, lparam);
  }
  if (msg == platform::WM_CHAR) {
    const auto ch = static_cast<wchar_t>(wparam);
    if (ch == L'\t' || ch == L'\r') {
      // Tab or Enter report completion before filtering, so they notify even when the character is
      // then swallowed.
      self->EditDone();
    }
    // A read-only field swallows every character; other messages still reach the native procedure.
    if (self->read_only_ != 0 || !self->AcceptChar(ch)) {
      return 0;
    }
  }
  return platform::CallWindowProc(self->native_proc_, hwnd, msg, wparam, lparam);
}

std::wstring CEditCtl::GetTitle() {
  if (edit_ != nullptr) {
    // Refreshes the cache from the native window, since the user types there.
    title_ = platform::GetWindowText(edit_);
  }
  return title_;
}

void CEditCtl::SetTitle(const std::wstring& title) {
  title_ = title;
  if (edit_ != nullptr) {
    platform::SetWindowText(edit_, title);
  }
  Invalidate(true);
}

void CEditCtl::Show(bool visible) {
  CBaseElementCtl::Show(visible);
  EnsureChild();
  if (edit_ != nullptr) {
    // SW_SHOWNA shows the child without activating it.
    platform::ShowWindow(edit_, visible ? platform::SW_SHOWNA : platform::SW_HIDE);
  }
}

void CEditCtl::SetRect(int left, int top, int width, int height) {
  CBaseElementCtl::SetRect(left, top, width, height);
  // Keeps the native child aligned after every move or resize, including the panel offset applied
  // by the factory.
  PlaceChild();
}

void CEditCtl::SetRectEdges(int left, int top, int right, int bottom) {
  SetRect(left, top, right - left, bottom - top);
}

void CEditCtl::LButtonDown(platform::UINT /*keys*/, int /*x*/, int /*y*/) {
  EnsureChild();
  if (edit_ != nullptr) {
    platform::SetFocus(edit_);
  }
}

void CEditCtl::MouseMove(platform::UINT keys, int x, int y) {
  CBaseElementCtl::MouseMove(keys, x, y);
  if (!hover_) {
    // The flag means only the first move after entering repaints, not every move.
    hover_ = true;
    Invalidate(true);
  }
}

void CEditCtl::MouseLeave() {
  CBaseElementCtl::MouseLeave();
  if (hover_) {
    hover_ = false;
    Invalidate(true);
  }
}

void CEditCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  EnsureChild();
  CGDIResource* gdi = GetGDIResource();
  const UiRect rect = UiRect::FromXywh(left_, top_, width_, height_);
  gdi->DrawRoundRectPlus(dc, rect, border_, kWhite);
  if (const CGdiBitmap* back = hover_ ? hover_back_ : normal_back_) {
    gdi->DrawImage(dc, back, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  }
  if (icon_ != nullptr) {
    // The icon is always drawn 16x16, vertically centred. Example: height 30 puts it at top + 7.
    gdi->DrawImage(dc, icon_, left_ + kIconLeft, top_ + (height_ - kIconSize) / 2, kIconSize, kIconSize,
                   CGDIResource::kModeAlphaBlend, 255);
  }
}

void CEditCtl::EditDone() {
  if (tab_ != 0) {
    // Completion is posted only when the layout gave a nonzero "tab".
    PostToOwner(UM_CTL_EDITDONE, 0);
  }
}
