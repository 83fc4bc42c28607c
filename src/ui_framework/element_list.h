// CElementList: the ordered control list of a window or panel, and the dispatchers through which
// the host offers its events to the controls. The order is the layout's document order: it is the
// drawing order (later controls over earlier ones) and the order mouse events are offered in.
//
// The list owns its controls and deletes them in Clear() and on destruction.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_ELEMENT_LIST_H_
#define UI_FRAMEWORK_ELEMENT_LIST_H_

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "base/thread_checker.h"
#include "platform/ui/window_types.h"
#include "ui_framework/base_element_ctl.h"

class CElementList {
 public:
  explicit CElementList(platform::HWND owner = nullptr);
  ~CElementList();
  CElementList(const CElementList&) = delete;
  CElementList& operator=(const CElementList&) = delete;

  platform::HWND owner() const { return owner_; }
  void set_owner(platform::HWND owner) { owner_ = owner; }

  // Appends the control at the end; the list owns it from now on.
  CBaseElementCtl* Add(std::unique_ptr<CBaseElementCtl> control);
  // Iteration over all controls; null at the end.
  CBaseElementCtl* First();
  CBaseElementCtl* Next();
  size_t size() const { return controls_.size(); }
  CBaseElementCtl* at(size_t index) const { return controls_[index].get(); }

  // Depth-first: a control whose kind name is exactly "Panel" is searched first, then compared
  // itself; the first match wins. Ids compare exactly. Null when none matches.
  CBaseElementCtl* FindControl(const std::wstring& id) const;
  void Clear();

  CBaseElementCtl* hover() const { return hover_; }

  // Mouse: only visible controls that accept input and contain the point take part.
  void DispatchLButtonDown(platform::UINT keys, int x, int y);
  // Stops after the first control whose kind name is "DirectButton".
  void DispatchLButtonUp(platform::UINT keys, int x, int y);
  void DispatchLButtonDblClk(platform::UINT keys, int x, int y);
  void DispatchRButtonUp(platform::UINT keys, int x, int y);
  // Hover tracking: the last control under the point becomes the hover control; the one left gets
  // MouseLeave, a tooltip hide and its cursor; the new one gets MouseMove, its tip and its cursor.
  void DispatchMouseMove(platform::UINT keys, int x, int y);
  void DispatchMouseLeave();
  void DispatchWheel(platform::UINT keys, int delta, int x, int y);
  void DispatchOwnerMoved();
  void DispatchKeyDown(platform::UINT virtual_key);
  void DispatchKeyUp(platform::UINT virtual_key);
  void DispatchDraw(cairo_t* dc);
  void DispatchRelayout(int old_width, int old_height, int new_width, int new_height);
  void DispatchTimer(platform::UINT_PTR timer_id);
  void DispatchBlink();
  void DispatchFocus(CBaseElementCtl* control);
  void DispatchMessage(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam, bool& handled);
  // True when a visible control that accepts input contains the point.
  bool AnyAt(int x, int y) const;

 private:
  static bool TakesMouse(const CBaseElementCtl* control, int x, int y);
  void SendToOwner(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) const;

  platform::HWND owner_;
  std::vector<std::unique_ptr<CBaseElementCtl>> controls_;
  CBaseElementCtl* hover_ = nullptr;  // Not owned; one of controls_ or null.
  size_t cursor_ = 0;
  base::ThreadChecker thread_checker_;
};

#endif  // UI_FRAMEWORK_ELEMENT_LIST_H_
