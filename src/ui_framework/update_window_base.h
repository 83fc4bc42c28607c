// CUpdateWindowBase: the native-window part of a skinned window. It owns the window handle, makes
// the native top-level window (one process-wide window class for every skinned window) and routes
// each message of that window to the virtual WindowProc of the object that made it.
//
//   class MyWindow : public CUpdateWindowBase {
//     platform::LRESULT WindowProc(platform::UINT msg, platform::WPARAM wp, platform::LPARAM lp) override;
//   };
//   MyWindow w;
//   w.CreateNativeWindow(owner, rect, L"title", style, ex_style);
//
// Lifetime: the object must outlive its native window (DestroyNativeWindow in the destructor of the
// most derived class at the latest; this base destroys a window still alive, but then the derived
// handlers no longer run). After WM_NCDESTROY the handle is forgotten and messages still queued for
// the window are dropped by the window layer.
//
// Thread: the thread that created the native window (the user-interface thread).
#ifndef UI_FRAMEWORK_UPDATE_WINDOW_BASE_H_
#define UI_FRAMEWORK_UPDATE_WINDOW_BASE_H_

#include <string>

#include "platform/ui/window_types.h"

class CUpdateWindowBase {
 public:
  // The class of every skinned top-level window.
  static constexpr const wchar_t* kWindowClassName = L"CorvaneSkinnedWindow";

  CUpdateWindowBase();
  virtual ~CUpdateWindowBase();
  CUpdateWindowBase(const CUpdateWindowBase&) = delete;
  CUpdateWindowBase& operator=(const CUpdateWindowBase&) = delete;

  // Creates the native top-level window; WM_NCCREATE/WM_CREATE already reach WindowProc. The
  // window has no owner when `owner` is null. Null when the window cannot be made (or WM_CREATE
  // answered -1).
  platform::HWND CreateNativeWindow(platform::HWND owner,
                                    const platform::RECT& rect,
                                    const std::wstring& title,
                                    platform::DWORD style,
                                    platform::DWORD ex_style);
  // Destroys the native window if it is still alive (WM_DESTROY runs first).
  void DestroyNativeWindow();

  platform::HWND hwnd() const { return hwnd_; }
  platform::HWND owner_hwnd() const { return owner_hwnd_; }
  bool IsWindow() const;

  // The object that made `hwnd`, or null for a window of another kind or a destroyed one.
  static CUpdateWindowBase* FromHandle(platform::HWND hwnd);

 protected:
  // Every message of the native window. The default offers it to OnDerivedMessage, then gives it
  // the window layer's default handling.
  virtual platform::LRESULT WindowProc(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam);
  // The hook of a derived window's own message map (CUpdateWindowBaseEx); true when it handled the
  // message and `result` is the answer. Skinned windows call it after their controls saw the
  // message and before their own table.
  virtual bool OnDerivedMessage(platform::UINT /*msg*/,
                                platform::WPARAM /*wparam*/,
                                platform::LPARAM /*lparam*/,
                                platform::LRESULT& /*result*/) {
    return false;
  }
  platform::LRESULT DefaultProc(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam);
  // Runs after WM_NCDESTROY, when the handle is already forgotten.
  virtual void OnFinalMessage() {}

 private:
  static platform::LRESULT StaticWndProc(platform::HWND hwnd,
                                         platform::UINT msg,
                                         platform::WPARAM wparam,
                                         platform::LPARAM lparam);

  platform::HWND hwnd_ = nullptr;
  platform::HWND owner_hwnd_ = nullptr;
};

#endif  // UI_FRAMEWORK_UPDATE_WINDOW_BASE_H_
