#include "ui_framework/edit_pop_window.h"

#include <utility>

#include "platform/ui/window_api.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/my_edit_ex.h"

EditPopWindow::EditPopWindow(CLayeredEditCtl* control) : control_(control) {}

EditPopWindow::~EditPopWindow() = default;

EditPopWindow* EditPopWindow::Open(CLayeredEditCtl* control,
                                   platform::HWND host,
                                   const platform::RECT& screen) {
  auto* popup = new EditPopWindow(control);
  if (popup->CreateNativeWindow(host, screen, L"", kStyle, 0) == nullptr) {
    // Nothing is shown and the title stays; the window (if any) went with its creation.
    delete popup;
    return nullptr;
  }
  popup->self_owned_ = true;
  return popup;
}

platform::HWND EditPopWindow::edit_hwnd() const {
  return edit_ != nullptr ? edit_->hwnd() : nullptr;
}

platform::LRESULT EditPopWindow::WindowProc(platform::UINT msg,
                                            platform::WPARAM wparam,
                                            platform::LPARAM lparam) {
  switch (msg) {
    case platform::WM_CREATE: {
      platform::RECT client;
      platform::GetClientRect(hwnd(), &client);
      auto edit = std::make_unique<CMyEditEx>(this);
      if (!edit->Create(hwnd(), client)) {
        return -1;  // no pop-up without its edit
      }
      edit_ = std::move(edit);
      return 0;
    }
    case platform::WM_CTLCOLOREDIT:
      // The colours of the entry are the backend's: white text on the pop-up's dark fill.
      return 0;
    case platform::WM_CLOSE:
      DestroyNativeWindow();
      return 0;
    default:
      return DefaultProc(msg, wparam, lparam);
  }
}

void EditPopWindow::OnFinalMessage() {
  // Gone while the control still held it (its host window was destroyed first): let go.
  if (CLayeredEditCtl* control = std::exchange(control_, nullptr)) {
    control->OnPopupDestroyed();
  }
  // Made by Open with new; once open, the window's end is the object's end (see the header).
  if (self_owned_) {
    delete this;
  }
}
