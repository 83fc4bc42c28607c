/*
 * Ties a C++ object to its native window and passes that window's messages to the object. Every
 * object uses one window class, registered once. CreateNativeWindow passes the object as the
 * creation parameter. On WM_NCCREATE, StaticWndProc records the handle in hwnd_ and stores the
 * object pointer in the window's user data. From then on, each message goes to the virtual
 * WindowProc. On WM_NCDESTROY the link is cut and OnFinalMessage runs. FromHandle uses the same
 * stored pointer to map a handle back to its object.
 */
#include "ui_framework/update_window_base.h"

#include <mutex>

#include "platform/ui/window_api.h"

CUpdateWindowBase::CUpdateWindowBase() = default;

CUpdateWindowBase::~CUpdateWindowBase() {
  // A derived class should have destroyed its window; if not, at least no message may reach this
  // half-destroyed object any more.
  if (hwnd_ != nullptr && platform::IsWindow(hwnd_)) {
    // The link is cleared first, so a message sent during DestroyWindow finds no object.
    platform::SetWindowLongPtr(hwnd_, platform::GWLP_USERDATA, 0);
    // Swapping in DefWindowProc keeps StaticWndProc out of the teardown entirely, so
    // OnFinalMessage is not called from this destructor.
    platform::SetWindowLongPtr(hwnd_, platform::GWLP_WNDPROC,
                               reinterpret_cast<platform::LONG_PTR>(&platform::DefWindowProc));
    platform::DestroyWindow(hwnd_);
  }
}

platform::HWND CUpdateWindowBase::CreateNativeWindow(platform::HWND owner,
                                                     const platform::RECT& rect,
                                                     const std::wstring& title,
                                                     platform::DWORD style,
                                                     platform::DWORD ex_style) {
  if (hwnd_ != nullptr) {
    return nullptr;  // one native window per object
  }
  // One class for every skinned window of the process. Without double-click reporting, a quick
  // second press on a control is a press like the first (the caption's double click still comes).
  static std::once_flag once;
  std::call_once(once, [] {
    platform::WNDCLASSEXW wc;
    wc.lpszClassName = kWindowClassName;
    wc.lpfnWndProc = &CUpdateWindowBase::StaticWndProc;
    platform::RegisterClassEx(wc);
  });
  owner_hwnd_ = owner;
  // hwnd_ is already set inside this call, by WM_NCCREATE, so handlers running during creation can
  // use hwnd().
  platform::HWND hwnd = platform::CreateWindowEx(ex_style, kWindowClassName, title, style, rect.left,
                                                 rect.top, rect.width(), rect.height(), owner, this);
  if (hwnd == nullptr) {
    // On failure, both fields are cleared so a later call can try again.
    hwnd_ = nullptr;
    owner_hwnd_ = nullptr;
  }
  return hwnd;
}

void CUpdateWindowBase::DestroyNativeWindow() {
  if (hwnd_ != nullptr && platform::IsWindow(hwnd_)) {
    platform::DestroyWindow(hwnd_);
  }
}

bool CUpdateWindowBase::IsWindow() const {
  return hwnd_ != nullptr && platform::IsWindow(hwnd_);
}

CUpdateWindowBase* CUpdateWindowBase::FromHandle(platform::HWND hwnd) {
  // The class check keeps foreign windows, whose user data means something else, from being read
  // as objects.
  if (hwnd == nullptr || platform::GetClassName(hwnd) != kWindowClassName) {
    return nullptr;
  }
  auto* self = reinterpret_cast<CUpdateWindowBase*>(  // NOLINT(performance-no-int-to-ptr)
      platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
  // The pointer is accepted only if it still names this handle; after WM_NCDESTROY the user data
  // is zero and this returns null.
  return self != nullptr && self->hwnd_ == hwnd ? self : nullptr;
}

platform::LRESULT CUpdateWindowBase::WindowProc(platform::UINT msg,
                                                platform::WPARAM wparam,
                                                platform::LPARAM lparam) {
  platform::LRESULT result = 0;
  // Messages not claimed by the derived handler fall through to DefWindowProc.
  if (OnDerivedMessage(msg, wparam, lparam, result)) {
    return result;
  }
  return DefaultProc(msg, wparam, lparam);
}

platform::LRESULT CUpdateWindowBase::DefaultProc(platform::UINT msg,
                                                 platform::WPARAM wparam,
                                                 platform::LPARAM lparam) {
  return platform::DefWindowProc(hwnd_, msg, wparam, lparam);
}

platform::LRESULT CUpdateWindowBase::StaticWndProc(platform::HWND hwnd,
                                                   platform::UINT msg,
                                                   platform::WPARAM wparam,
                                                   platform::LPARAM lparam) {
  if (msg == platform::WM_NCCREATE) {
    // The object travels as the creation parameter; from here on the handle leads to it.
    const auto* cs =
        reinterpret_cast<const platform::CREATESTRUCTW*>(lparam);  // NOLINT(performance-no-int-to-ptr)
    auto* creating = static_cast<CUpdateWindowBase*>(cs->lpCreateParams);
    creating->hwnd_ = hwnd;
    platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<CUpdateWindowBase*>(  // NOLINT(performance-no-int-to-ptr)
      platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
  if (self == nullptr) {
    // This covers messages that arrive before WM_NCCREATE or after the link is cut; they get
    // default handling.
    return platform::DefWindowProc(hwnd, msg, wparam, lparam);
  }
  const platform::LRESULT result = self->WindowProc(msg, wparam, lparam);
  // The link is cut only after WindowProc has seen WM_NCDESTROY, so the object still handles it.
  // OnFinalMessage then runs with hwnd_ null, so IsWindow is false inside it.
  if (msg == platform::WM_NCDESTROY) {
    platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->OnFinalMessage();
  }
  return result;
}
