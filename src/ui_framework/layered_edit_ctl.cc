/*
 * A skinned single-line edit field that paints its own background and text. On a click it opens an
 * EditPopWindow over its text rectangle for the actual typing. OnCharTyped, OnEditFocusLost and
 * OnPopupDestroyed react to the pop-up's typing, focus loss and destruction. The typed text is
 * copied into title_ when focus is lost or the title is read. Losing focus hides the pop-up and
 * hands it to the host window registered through SetHostClosedNotification, or closes it. The
 * state (normal, hover, pressed, disabled) picks Draw's colours and does not change while a pop-up
 * is open.
 */
#include "ui_framework/layered_edit_ctl.h"

#include <utility>

#include "platform/ui/window_api.h"
#include "ui_framework/edit_pop_window.h"
#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

namespace {

// The text insets: when the element is read, and (other values) when the control is placed.
constexpr int kInsetX = 10;
constexpr int kReadInsetY = 12;
constexpr int kPlacedInsetY = 8;
constexpr int kPlacedIconInsetTop = 10;
constexpr int kPlacedIconInsetBottom = 2;
// Vertically centred, single line.
constexpr unsigned kTextFormat = kDtVCenter | kDtSingleLine;

struct HostClosedNotification {
  std::function<platform::HWND()> window;
  platform::UINT message = 0;
};

// One notification shared by every edit control in the process; it is set through
// SetHostClosedNotification and read at each focus loss.
HostClosedNotification& Notification() {
  static HostClosedNotification notification;
  return notification;
}

}  // namespace

void CLayeredEditCtl::SetHostClosedNotification(std::function<platform::HWND()> window,
                                                platform::UINT message) {
  // The window is given as a callable, so the target is looked up at each focus loss rather than
  // fixed here.
  Notification() = HostClosedNotification{std::move(window), message};
}

CLayeredEditCtl::CLayeredEditCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {}

CLayeredEditCtl::~CLayeredEditCtl() {
  // The pop-up's link back to this control is cleared before its window is destroyed, so the
  // pop-up no longer refers to the control being destroyed.
  if (popup_ != nullptr) {
    EditPopWindow* popup = std::exchange(popup_, nullptr);
    popup->set_control(nullptr);
    popup->DestroyNativeWindow();
  }
}

void CLayeredEditCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  tab_ = ReadInt(element, "tab");
  index_ = ReadInt(element, "index");
  normal_back_ = ReadImage(element, "normalBack");
  hover_back_ = ReadImage(element, "hoverBack");
  image_ = ReadImage(element, "image");
  icon_ = ReadImage(element, "icon");
  password_ = ReadInt(element, "pWd");
  read_only_ = ReadInt(element, "readonly");
  text_colour_ = ReadColour(element, "textcolor");
  hover_text_ = ReadColour(element, "hovertext");
  down_text_ = ReadColour(element, "downtext");
  check_path_ = ReadInt(element, "checkpath");
  bg_normal_border_ = ReadColour(element, "bgnormalborder");
  bg_normal_brush_ = ReadColour(element, "bgnormalbrush");
  bg_hover_border_ = ReadColour(element, "bghoverborder");
  bg_hover_brush_ = ReadColour(element, "bghoverbrush");
  bg_down_brush_ = ReadColour(element, "bgdownbrush");
  bg_down_border_ = ReadColour(element, "bgdownborder");
  // Reading sets the text rectangle with 12 pixels above and below; placing it (SetRect) later
  // uses other insets.
  const int icon_width = icon_ != nullptr ? icon_->width() : 0;
  // For example, left 0, width 200, height 40 and a 16-wide icon give a text rectangle of {26, 12,
  // 190, 28}.
  text_rect_ = UiRect{left_ + kInsetX + icon_width, top_ + kReadInsetY, left_ + width_ - kInsetX,
                      top_ + height_ - kReadInsetY};
}

std::wstring CLayeredEditCtl::GetTitle() {
  // While a pop-up window exists its edit holds the current text, so that text is copied into
  // title_ first.
  if (popup_ != nullptr && popup_->IsWindow()) {
    TakeText();
  }
  return title_;
}

void CLayeredEditCtl::SetTitle(const std::wstring& title) {
  title_ = title;
  Invalidate(true);
}

void CLayeredEditCtl::Show(bool visible) {
  // Only the flag changes, and nothing is repainted here; Draw and LButtonUp check it.
  visible_ = visible;
}

void CLayeredEditCtl::SetRectEdges(int left, int top, int right, int bottom) {
  SetRect(left, top, right - left, bottom - top);
}

void CLayeredEditCtl::SetRect(int left, int top, int width, int height) {
  CBaseElementCtl::SetRect(left, top, width, height);
  // For example, SetRect(0, 0, 200, 40) gives {10, 8, 190, 32} without an icon, and {26, 10, 190,
  // 38} with a 16-wide icon.
  if (icon_ == nullptr) {
    text_rect_ =
        UiRect{left + kInsetX, top + kPlacedInsetY, left + width - kInsetX, top + height - kPlacedInsetY};
  } else {
    text_rect_ = UiRect{left + icon_->width() + kInsetX, top + kPlacedIconInsetTop, left + width - kInsetX,
                        top + height - kPlacedIconInsetBottom};
  }
}

void CLayeredEditCtl::SetEditState(int state) {
  // While the pop-up is open the look is frozen.
  if (popup_ != nullptr || state == state_) {
    return;
  }
  state_ = state;
  Invalidate(true);
}

void CLayeredEditCtl::LButtonDown(platform::UINT /*keys*/, int /*x*/, int /*y*/) {
  if (state_ != kDisabled) {
    // MouseLeave clears pressed_, so a release counts as a click only if the pointer stayed inside
    // after the press.
    pressed_ = true;
    SetEditState(kPressed);
  }
  // A disabled field opens its pop-up too; it only never reports a click.
  OpenPopup();
}

void CLayeredEditCtl::MouseMove(platform::UINT /*keys*/, int /*x*/, int /*y*/) {
  if (state_ != kDisabled) {
    // Keeps the pressed look while the press lasts; otherwise the control shows hover.
    SetEditState(pressed_ ? kPressed : kHover);
  }
}

void CLayeredEditCtl::MouseLeave() {
  pressed_ = false;
  if (state_ != kDisabled) {
    SetEditState(kNormal);
  }
}

void CLayeredEditCtl::LButtonUp(platform::UINT /*keys*/, int /*x*/, int /*y*/) {
  // A hidden or disabled control returns here before pressed_ is cleared.
  if (!visible_ || state_ == kDisabled) {
    return;
  }
  // The state is read before SetEditState(kHover) runs. With the pop-up open that change is
  // ignored, and the kPressed set at the press still yields the click.
  const int before = state_;
  SetEditState(kHover);
  if (pressed_ && before == kPressed) {
    NotifyClicked();
  }
  pressed_ = false;
}

void CLayeredEditCtl::OpenPopup() {
  if (popup_ != nullptr && popup_->IsWindow()) {
    return;  // one pop-up at a time
  }
  if (owner_ == nullptr) {
    return;
  }
  platform::RECT host;
  if (!platform::GetWindowRect(owner_, &host)) {
    return;
  }
  // The text rectangle is in owner coordinates; adding the window's screen origin places the
  // pop-up. For example, a window at (300, 200) with text {10, 8, 190, 32} gives {310, 208, 490,
  // 232}.
  const platform::RECT screen{host.left + text_rect_.left, host.top + text_rect_.top,
                              host.left + text_rect_.left + text_rect_.width(),
                              host.top + text_rect_.top + text_rect_.height()};
  popup_ = EditPopWindow::Open(this, owner_, screen);
  if (popup_ == nullptr) {
    return;
  }
  if (const platform::HWND edit = popup_->edit_hwnd()) {
    // The edit is limited to kLengthLimit characters and starts with the current title.
    platform::SendMessage(edit, platform::EM_LIMITTEXT, kLengthLimit, 0);
    platform::SetWindowText(edit, title_);
  }
}

void CLayeredEditCtl::TakeText() {
  if (popup_ != nullptr && popup_->edit_hwnd() != nullptr) {
    // Without an edit window, title_ keeps its value.
    title_ = platform::GetWindowText(popup_->edit_hwnd());
  }
}

void CLayeredEditCtl::OnCharTyped(wchar_t ch) {
  // Return ends editing and also reports the return key; Tab only ends editing. EditDone posts
  // only when tab_ is non-zero.
  if (ch == L'\r') {
    EditDone();
    NotifyReturn();
  } else if (ch == L'\t') {
    EditDone();
  }
  // The host checks the path after the edit has taken the character: the message is posted.
  if (check_path_ != 0 && owner_ != nullptr && platform::IsWindow(owner_)) {
    platform::PostMessage(owner_, UM_EDIT_CHECK, static_cast<platform::WPARAM>(check_path_), 0);
  }
}

void CLayeredEditCtl::OnEditFocusLost() {
  if (popup_ == nullptr) {
    return;
  }
  TakeText();
  // The pointer is kept locally because ForgetPopup clears popup_. From here on the control counts
  // the pop-up as closed, which is what lets SetEditState(kNormal) take effect.
  EditPopWindow* popup = popup_;
  ForgetPopup();
  const platform::HWND popup_hwnd = popup->hwnd();
  platform::ShowWindow(popup_hwnd, platform::SW_HIDE);
  SetEditState(kNormal);
  Invalidate(true);
  // The utility window destroys the pop-up and lets the main window take the text over; without
  // one, the pop-up closes itself.
  const HostClosedNotification& notification = Notification();
  const platform::HWND target = notification.window ? notification.window() : nullptr;
  // The pop-up is sent WM_CLOSE instead if no target is registered, the callable returns null, or
  // posting fails; for the host, the pop-up's window handle travels in lParam.
  if (target == nullptr || !platform::PostMessage(target, notification.message, 0,
                                                  reinterpret_cast<platform::LPARAM>(popup_hwnd))) {
    platform::PostMessage(popup_hwnd, platform::WM_CLOSE, 0, 0);
  }
}

void CLayeredEditCtl::OnPopupDestroyed() {
  ForgetPopup();
}

void CLayeredEditCtl::ForgetPopup() {
  // A second call does nothing, since popup_ is already null.
  if (popup_ != nullptr) {
    popup_->set_control(nullptr);
    popup_ = nullptr;
  }
}

void CLayeredEditCtl::EditDone() {
  if (tab_ != 0) {
    PostToOwner(UM_CTL_EDITDONE, index_);
  }
}

std::wstring CLayeredEditCtl::DisplayText() const {
  // A password field shows one kBullet per stored character; for example, "abc" displays as three
  // bullets.
  return password_ != 0 ? std::wstring(title_.size(), kBullet) : title_;
}

void CLayeredEditCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  switch (state_) {
    case kNormal:
      current_text_ = text_colour_, current_border_ = bg_normal_border_, current_fill_ = bg_normal_brush_;
      break;
    case kPressed:
      current_text_ = down_text_, current_border_ = bg_down_border_, current_fill_ = bg_down_brush_;
      break;
    case kHover:
      current_text_ = hover_text_, current_border_ = bg_hover_border_, current_fill_ = bg_hover_brush_;
      break;
    default:
      break;  // disabled: the colours picked last stay
  }
  CGDIResource* gdi = GetGDIResource();
  const UiRect rect = UiRect::FromXywh(left_, top_, width_, height_);
  // A skin image replaces the border and fill, so the state colours then affect only the text.
  if (image_ != nullptr) {
    gdi->DrawImage(dc, image_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  } else {
    gdi->DrawRectanglePlus(dc, rect, current_border_, current_fill_);
  }
  const std::wstring text = DisplayText();
  if (!text.empty()) {
    gdi->DrawTextPlusDefaultColour(dc, text, text_rect_, current_text_, kTextFormat);
  }
}

platform::HWND CLayeredEditCtl::popup_hwnd() const {
  // Null when no pop-up is open.
  return popup_ != nullptr ? popup_->hwnd() : nullptr;
}

platform::HWND CLayeredEditCtl::popup_edit_hwnd() const {
  return popup_ != nullptr ? popup_->edit_hwnd() : nullptr;
}
