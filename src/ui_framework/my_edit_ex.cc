#include "ui_framework/my_edit_ex.h"

#include "platform/ui/window_api.h"
#include "ui_framework/edit_pop_window.h"
#include "ui_framework/layered_edit_ctl.h"

CMyEditEx::CMyEditEx(EditPopWindow* popup) : popup_(popup) {}

CMyEditEx::~CMyEditEx() {
  if (hwnd_ != nullptr && platform::IsWindow(hwnd_)) {
    platform::SetWindowLongPtr(hwnd_, platform::GWLP_USERDATA, 0);
  }
}

bool CMyEditEx::Create(platform::HWND parent, const platform::RECT& client) {
  hwnd_ = platform::CreateWindowEx(EditPopWindow::kEditExStyle, L"EDIT", L"", EditPopWindow::kEditStyle,
                                   client.left, client.top, client.width(), client.height(), parent, nullptr);
  if (hwnd_ == nullptr) {
    return false;
  }
  platform::SetWindowLongPtr(hwnd_, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(this));
  native_proc_ = reinterpret_cast<platform::WNDPROC>(  // NOLINT(performance-no-int-to-ptr)
      platform::SetWindowLongPtr(hwnd_, platform::GWLP_WNDPROC,
                                 reinterpret_cast<platform::LONG_PTR>(&CMyEditEx::SubclassProc)));
  // The framework's default font: the native edit of this layer draws with the backend's font.
  platform::SendMessage(hwnd_, platform::WM_SETFONT, 0, 1);
  platform::SetFocus(hwnd_);
  return true;
}

platform::LRESULT CMyEditEx::SubclassProc(platform::HWND hwnd,
                                          platform::UINT msg,
                                          platform::WPARAM wparam,
                                          platform::LPARAM lparam) {
  auto* self = reinterpret_cast<CMyEditEx*>(  // NOLINT(performance-no-int-to-ptr)
      platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
  if (self == nullptr || self->hwnd_ != hwnd) {
    return platform::DefWindowProc(hwnd, msg, wparam, lparam);
  }
  return self->Handle(msg, wparam, lparam);
}

platform::LRESULT CMyEditEx::Handle(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) {
  const platform::WNDPROC native = native_proc_;
  const platform::HWND hwnd = hwnd_;
  if (msg == platform::WM_CHAR) {
    if (CLayeredEditCtl* control = popup_->control()) {
      control->OnCharTyped(static_cast<wchar_t>(wparam));
    }
  } else if (msg == platform::WM_KILLFOCUS) {
    if (CLayeredEditCtl* control = popup_->control()) {
      control->OnEditFocusLost();
    }
  } else if (msg == platform::WM_DESTROY) {
    // Going while the entry is still open (the host closes): what was typed is kept.
    if (CLayeredEditCtl* control = popup_->control()) {
      control->TakeText();
    }
  }
  // The character (Enter and Tab included) and the focus change go on to the native edit.
  return platform::CallWindowProc(native, hwnd, msg, wparam, lparam);
}
