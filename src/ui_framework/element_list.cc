/*
 * Keeps a window's or panel's controls in a vector of owned pointers, in the order they were
 * added, and hands each host event to them through one dispatcher per event. Pointer dispatchers
 * use the filter in TakesMouse (visible, accepting input, containing the point) and offer the
 * event to every passing control in list order; only the left-button release can stop early.
 * DispatchMouseMove alone keeps state: hover_ names the control under the pointer, and tooltip and
 * cursor changes go to the owner window through SendToOwner. Keyboard, timer, relayout, focus and
 * raw-message dispatchers reach every control, hidden or not. First and Next share one cursor_, so
 * only one walk can be in progress at a time.
 */
#include "ui_framework/element_list.h"

#include "base/check.h"
#include "platform/ui/window_api.h"
#include "ui_framework/ui_messages.h"

CElementList::CElementList(platform::HWND owner) : owner_(owner) {}

CElementList::~CElementList() {
  Clear();
}

CBaseElementCtl* CElementList::Add(std::unique_ptr<CBaseElementCtl> control) {
  DCHECK(thread_checker_.CalledOnValidThread());
  controls_.push_back(std::move(control));
  // The returned pointer stays valid while the list keeps the control: growing the vector moves
  // the unique_ptrs, not the controls. Only Clear or destruction ends it.
  return controls_.back().get();
}

// Restarts the shared walk. With two controls, First gives index 0, Next gives index 1, and
// further calls to Next give null until First is called again.
CBaseElementCtl* CElementList::First() {
  cursor_ = 0;
  return Next();
}

CBaseElementCtl* CElementList::Next() {
  if (cursor_ >= controls_.size()) {
    return nullptr;
  }
  return controls_[cursor_++].get();
}

// Every Panel is searched before its own id is compared, so a child with the same id as its panel
// is returned in place of the panel. Children of controls of any other kind are never searched.
CBaseElementCtl* CElementList::FindControl(const std::wstring& id) const {
  for (const auto& control : controls_) {
    if (control->GetKindName() == CBaseElementCtl::kKindPanel) {
      if (CBaseElementCtl* inner = control->FindChild(id)) {
        return inner;
      }
    }
    if (control->GetId() == id) {
      return control.get();
    }
  }
  return nullptr;
}

void CElementList::Clear() {
  // hover_ and cursor_ are reset before the controls are destroyed, so neither can point at a
  // freed control and a later Next returns null.
  hover_ = nullptr;
  cursor_ = 0;
  controls_.clear();
}

bool CElementList::TakesMouse(const CBaseElementCtl* control, int x, int y) {
  return control->IsVisible() && control->AcceptsInput() && control->Contains(x, y);
}

void CElementList::SendToOwner(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) const {
  // With no owner set, tooltip and cursor notices are simply dropped.
  if (owner_) {
    platform::SendMessage(owner_, msg, wparam, lparam);
  }
}

void CElementList::DispatchLButtonDown(platform::UINT keys, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Every control that contains the point gets the press, not just the topmost one. Overlapping
  // controls each receive it, earliest in the list first.
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      control->LButtonDown(keys, x, y);
    }
  }
}

void CElementList::DispatchLButtonUp(platform::UINT keys, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      control->LButtonUp(keys, x, y);
      // One button takes the release: overlapping buttons never both report a click.
      if (control->GetKindName() == CBaseElementCtl::kKindDirectButton) {
        break;
      }
    }
  }
}

void CElementList::DispatchLButtonDblClk(platform::UINT keys, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      control->LButtonDblClk(keys, x, y);
    }
  }
}

void CElementList::DispatchRButtonUp(platform::UINT keys, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      control->RButtonUp(keys, x, y);
    }
  }
}

// Finds the last qualifying control under the point (the topmost in drawing order) and notes
// whether the current hover control has stopped qualifying. Example: A and B both contain the
// point and hover_ is A. Then candidate is B and left stays null, so A is left by way of hover_, B
// gets MouseMove plus its tip and cursor, and hover_ becomes B.
void CElementList::DispatchMouseMove(platform::UINT keys, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  CBaseElementCtl* candidate = nullptr;
  CBaseElementCtl* left = nullptr;
  for (const auto& control : controls_) {
    if (!control->IsVisible() || !control->AcceptsInput()) {
      // A hover control that became hidden or inert is left like one the pointer moved off.
      if (control.get() == hover_) {
        left = control.get();
      }
      continue;
    }
    if (control->Contains(x, y)) {
      candidate = control.get();
    } else if (control.get() == hover_) {
      left = control.get();
    }
  }
  CBaseElementCtl* to_leave = nullptr;
  // A new candidate always ends the old hover, even when the old one still contains the point.
  // When there is no candidate, only a hover control that stopped qualifying is left, and hover_
  // then becomes null.
  if (candidate) {
    if (candidate != hover_) {
      to_leave = left ? left : hover_;
    }
  } else {
    to_leave = left;
  }
  if (to_leave) {
    to_leave->MouseLeave();
    // A tooltip notice with wparam 0 hides the tip; the cursor sent is the one of the control
    // being left.
    SendToOwner(UM_TOOLTIP, 0, 0);
    SendToOwner(UM_SETCURSOR, reinterpret_cast<platform::WPARAM>(to_leave->GetCursor()), 0);
  }
  // The old hover value is kept before hover_ is overwritten, so tip and cursor are sent only when
  // the pointer enters a new control.
  const CBaseElementCtl* previous = hover_;
  if (candidate) {
    // MouseMove reaches the candidate on every move, but its tip and cursor are sent only on
    // entry.
    candidate->MouseMove(keys, x, y);
    // A panel tracks its own children and sends their tips and cursors itself.
    if (candidate->GetKindName() != CBaseElementCtl::kKindPanel && candidate != previous) {
      // The tip string lives in this local so that the c_str pointer passed as lparam stays valid
      // for the whole send.
      const std::wstring tip = candidate->GetTip();
      SendToOwner(UM_TOOLTIP, 1, reinterpret_cast<platform::LPARAM>(tip.c_str()));
      SendToOwner(UM_SETCURSOR, reinterpret_cast<platform::WPARAM>(candidate->GetCursor()), 0);
    }
  }
  hover_ = candidate;
}

void CElementList::DispatchMouseLeave() {
  DCHECK(thread_checker_.CalledOnValidThread());
  // The control is told it was left, so it is no longer the hover control: coming back onto it
  // shows its tip and cursor again.
  CBaseElementCtl* left = hover_;
  hover_ = nullptr;
  // Unlike DispatchMouseMove, this sends no tooltip or cursor notice to the owner.
  if (left) {
    left->MouseLeave();
  }
}

void CElementList::DispatchWheel(platform::UINT keys, int delta, int x, int y) {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      control->MouseWheel(keys, delta, x, y);
    }
  }
}

void CElementList::DispatchOwnerMoved() {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Not filtered by any point: every visible control that accepts input is told.
  for (const auto& control : controls_) {
    if (control->IsVisible() && control->AcceptsInput()) {
      control->OwnerMoved();
    }
  }
}

void CElementList::DispatchKeyDown(platform::UINT virtual_key) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Key events reach every control, visible or not; each control decides whether the key concerns
  // it.
  for (const auto& control : controls_) {
    control->KeyDown(virtual_key);
  }
}

void CElementList::DispatchKeyUp(platform::UINT virtual_key) {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    control->KeyUp(virtual_key);
  }
}

void CElementList::DispatchDraw(cairo_t* dc) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Visible controls are drawn in list order, so a later control paints over an earlier one.
  for (const auto& control : controls_) {
    if (control->IsVisible()) {
      control->Draw(dc);
    }
  }
}

void CElementList::DispatchRelayout(int old_width, int old_height, int new_width, int new_height) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Hidden controls are relaid out too, so they sit in the right place when shown.
  for (const auto& control : controls_) {
    control->Relayout(old_width, old_height, new_width, new_height);
  }
}

void CElementList::DispatchTimer(platform::UINT_PTR timer_id) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Every control sees every timer id and must pick out its own.
  for (const auto& control : controls_) {
    control->OnTimer(timer_id);
  }
}

void CElementList::DispatchBlink() {
  DCHECK(thread_checker_.CalledOnValidThread());
  for (const auto& control : controls_) {
    if (control->IsVisible() && control->WantsTicks()) {
      control->BlinkTick();
    }
  }
}

void CElementList::DispatchFocus(CBaseElementCtl* control) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Every control learns which control got the focus, including the one that received it.
  for (const auto& child : controls_) {
    child->FocusChanged(control);
  }
}

void CElementList::DispatchMessage(platform::UINT msg,
                                   platform::WPARAM wparam,
                                   platform::LPARAM lparam,
                                   bool& handled) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // The loop does not stop once `handled` is true. Each later control still sees the message and
  // can read the flag.
  for (const auto& control : controls_) {
    control->OnWindowMessage(msg, wparam, lparam, handled);
  }
}

bool CElementList::AnyAt(int x, int y) const {
  // Uses the same filter as the pointer dispatchers and stops at the first control that passes.
  for (const auto& control : controls_) {
    if (TakesMouse(control.get(), x, y)) {
      return true;
    }
  }
  return false;
}
