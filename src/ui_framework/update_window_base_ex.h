// CUpdateWindowBaseEx<T, Base>: the typed form of the native-window part, for a window class T that
// keeps its own message map (the main window). It sits on top of `Base` (CUpdateWindowBase, or a
// class derived from it such as CTransWindow) and offers each message to T's non-virtual
//
//   bool ProcessWindowMessage(platform::UINT msg, platform::WPARAM wp, platform::LPARAM lp,
//                             platform::LRESULT& result);   // true: handled, `result` answered
//
// through Base's OnDerivedMessage hook (for a skinned window: after the controls saw the message,
// before the window's own table), when T declares one. The map must be reachable from here: public,
// or T befriends CUpdateWindowBaseEx; a map this class cannot see is never called. FromHandle gives
// back the T of a handle.
//
// Thread: the window's user-interface thread.
#ifndef UI_FRAMEWORK_UPDATE_WINDOW_BASE_EX_H_
#define UI_FRAMEWORK_UPDATE_WINDOW_BASE_EX_H_

#include "ui_framework/update_window_base.h"

template <class T, class Base = CUpdateWindowBase>
class CUpdateWindowBaseEx : public Base {
 public:
  using Base::Base;

  // The T that made `hwnd`; null for a window of another class or a destroyed one.
  static T* FromHandle(platform::HWND hwnd) { return dynamic_cast<T*>(CUpdateWindowBase::FromHandle(hwnd)); }

 protected:
  T* self() { return static_cast<T*>(this); }

  bool OnDerivedMessage(platform::UINT msg,
                        platform::WPARAM wparam,
                        platform::LPARAM lparam,
                        platform::LRESULT& result) override {
    if constexpr (requires(T & t, platform::LRESULT & r) {
                    t.ProcessWindowMessage(msg, wparam, lparam, r);
                  }) {
      return self()->ProcessWindowMessage(msg, wparam, lparam, result);
    } else {
      return Base::OnDerivedMessage(msg, wparam, lparam, result);
    }
  }
};

#endif  // UI_FRAMEWORK_UPDATE_WINDOW_BASE_EX_H_
