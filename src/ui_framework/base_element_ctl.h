// CBaseElementCtl: the base of every control. A control is not a native window: it owns a
// rectangle inside its host window, paints into the host's surface and receives the mouse, key and
// timer events the host (or its panel) forwards to it through the control list.
//
// Two rectangles: the current one (host client coordinates) and the design one, copied from the
// layout and kept as the reference of every re-layout. Notifications go to the owner window as the
// private messages of ui_messages.h; a null owner disables notifications and invalidation.
//
// Seven event slots (changed, click, right click, hover, leave, return, value), each able to hold a
// plain callable and one that receives the control's id.
//
// Thread: user-interface thread. Ownership: the control list the control sits in deletes it.
#ifndef UI_FRAMEWORK_BASE_ELEMENT_CTL_H_
#define UI_FRAMEWORK_BASE_ELEMENT_CTL_H_

#include <cairo.h>

#include <array>
#include <functional>
#include <string>

#include "platform/ui/window_types.h"
#include "ui_framework/ui_types.h"
#include "ui_framework/window_ctl_style.h"

class CGdiFont;
class TiXmlElement;

class CBaseElementCtl : public CWindowCtlStyle {
 public:
  using PlainCallback = std::function<void()>;
  using IdCallback = std::function<void(const std::wstring& id)>;

  // Kind names the control list tests.
  static constexpr const wchar_t* kKindPanel = L"Panel";
  static constexpr const wchar_t* kKindDirectButton = L"DirectButton";

  // How a control that is not layered gets its rectangle repainted (the host's invalidation of a
  // rectangle with background erase). Installed by the window layer; without it nothing happens.
  using RectInvalidator = std::function<void(platform::HWND owner, const UiRect& rect)>;
  static void SetRectInvalidator(RectInvalidator invalidator);

  // `layered`: invalidating asks the host for a full layered repaint instead of a rectangle.
  CBaseElementCtl(platform::HWND owner, bool layered);
  ~CBaseElementCtl() override;
  CBaseElementCtl(const CBaseElementCtl&) = delete;
  CBaseElementCtl& operator=(const CBaseElementCtl&) = delete;

  // Reading the layout element.
  virtual void ParseAlignment(const TiXmlElement* element);
  // The class reader; every class first calls ParseCommon.
  virtual void ParseXml(const TiXmlElement* element);
  // The common attributes, then the design rectangle, then ParseAlignment.
  virtual void ParseCommon(const TiXmlElement* element);

  virtual std::wstring GetId() const { return id_; }
  virtual std::wstring GetName() const { return name_; }
  virtual std::wstring GetTitle() { return title_; }
  virtual std::wstring GetTip() const { return tip_; }
  virtual std::wstring GetKindName() const { return kind_name_; }
  virtual void SetTitle(const std::wstring& title) { title_ = title; }
  virtual void SetTip(const std::wstring& tip) { tip_ = tip; }
  virtual void SetId(const std::wstring& id) { id_ = id; }
  virtual void SetName(const std::wstring& name) { name_ = name; }

  virtual void SetAcceptsInput(bool accepts) { accepts_input_ = accepts; }
  virtual bool AcceptsInput() const { return accepts_input_; }
  virtual bool IsVisible() const { return visible_; }
  // Stores the flag and, when it changed, invalidates.
  virtual void Show(bool visible);
  virtual void SetWantsTicks(bool wants) { wants_ticks_ = wants; }
  virtual bool WantsTicks() const { return wants_ticks_; }
  // focused = (control == this); a panel passes it on to its children.
  virtual void FocusChanged(CBaseElementCtl* control) { focused_ = control == this; }
  virtual void SetFocused(bool focused) { focused_ = focused; }
  virtual bool IsFocused() const { return focused_; }
  virtual void SetCaretPhase(bool phase) { caret_phase_ = phase; }
  virtual bool CaretPhase() const { return caret_phase_; }

  virtual void SetRectEdges(int left, int top, int right, int bottom);
  virtual void SetRect(int left, int top, int width, int height);
  virtual void SetDesignEdges(int left, int top, int right, int bottom);
  virtual void SetDesignRect(int left, int top, int width, int height);
  virtual UiRect GetRect() const;
  virtual UiRect GetDesignRect() const;
  virtual platform::HCURSOR GetCursor() const { return cursor_; }
  virtual void SetCursor(platform::HCURSOR cursor) { cursor_ = cursor; }

  // Binding a callable to an event slot; a later binding of the same form replaces the earlier.
  void OnChanged(PlainCallback cb) { slots_[kChanged].plain = std::move(cb); }
  void OnChanged(IdCallback cb) { slots_[kChanged].with_id = std::move(cb); }
  void OnClick(PlainCallback cb) { slots_[kClick].plain = std::move(cb); }
  void OnClick(IdCallback cb) { slots_[kClick].with_id = std::move(cb); }
  void OnRightClick(PlainCallback cb) { slots_[kRightClick].plain = std::move(cb); }
  void OnRightClick(IdCallback cb) { slots_[kRightClick].with_id = std::move(cb); }
  void OnHover(PlainCallback cb) { slots_[kHover].plain = std::move(cb); }
  void OnHover(IdCallback cb) { slots_[kHover].with_id = std::move(cb); }
  void OnLeave(PlainCallback cb) { slots_[kLeave].plain = std::move(cb); }
  void OnLeave(IdCallback cb) { slots_[kLeave].with_id = std::move(cb); }
  void OnReturn(PlainCallback cb) { slots_[kReturn].plain = std::move(cb); }
  void OnReturn(IdCallback cb) { slots_[kReturn].with_id = std::move(cb); }
  void OnValue(PlainCallback cb) { slots_[kValue].plain = std::move(cb); }
  void OnValue(IdCallback cb) { slots_[kValue].with_id = std::move(cb); }

  // Nothing without an owner or with flag false. Layered: posts UM_LAYERED_PAINT (0, 100) to the
  // owner; otherwise the current rectangle is invalidated in the owner.
  virtual void Invalidate(bool flag);
  // Pixel width of the text in the font (null: the default font).
  virtual int MeasureText(const std::wstring& text, const CGdiFont* font);
  virtual platform::HWND GetOwner() const { return owner_; }
  void SetOwner(platform::HWND owner) { owner_ = owner; }
  bool layered() const { return layered_; }

  virtual void BlinkTick() {}
  virtual int ScrollBy(int dy);
  virtual bool QueryFirst() const { return false; }
  virtual bool QuerySecond() const { return false; }
  virtual void OwnerMoved() {}
  virtual void KeyDown(platform::UINT /*virtual_key*/) {}
  virtual void KeyUp(platform::UINT /*virtual_key*/) {}
  virtual void NotifyChanged();
  virtual void NotifyClicked();
  virtual void LButtonDown(platform::UINT /*keys*/, int /*x*/, int /*y*/) {}
  virtual void LButtonDblClk(platform::UINT keys, int x, int y);
  virtual void LButtonUp(platform::UINT /*keys*/, int /*x*/, int /*y*/) {}
  virtual void RButtonUp(platform::UINT keys, int x, int y);
  virtual void MouseMove(platform::UINT keys, int x, int y);
  virtual void MouseLeave();
  virtual void Draw(cairo_t* /*dc*/) {}
  // Moves and resizes the control for its parent's change of size; see the .cc for the rule.
  virtual void Relayout(int old_width, int old_height, int new_width, int new_height);
  virtual void MouseWheel(platform::UINT /*keys*/, int /*delta*/, int /*x*/, int /*y*/) {}
  // Inclusive on both edges.
  virtual bool HitTest(int x, int y, int left, int top, int right, int bottom) const;
  // The fire operations return -1 when no callable ran, else 0.
  virtual int FireClick();
  virtual int FireRightClick();
  virtual int FireReturn();
  virtual int FireChanged();
  virtual void NotifyReturn();
  virtual void EditDone() {}
  virtual int FireValue();
  virtual void OnWindowMessage(platform::UINT /*msg*/,
                               platform::WPARAM /*wparam*/,
                               platform::LPARAM /*lparam*/,
                               bool& /*handled*/) {}
  virtual void Select() {}
  virtual void Unselect() {}
  virtual void OnTimer(platform::UINT_PTR /*timer_id*/) {}

  // Hit test against the current rectangle.
  bool Contains(int x, int y) const;
  // Containers answer with the control of that id among their children (depth-first).
  virtual CBaseElementCtl* FindChild(const std::wstring& /*id*/) const { return nullptr; }

 protected:
  enum SlotIndex { kChanged, kClick, kRightClick, kHover, kLeave, kReturn, kValue, kSlotCount };
  struct EventSlot {
    PlainCallback plain;
    IdCallback with_id;
  };
  // Runs the plain callable; -1 when none is bound.
  int FirePlain(SlotIndex slot);
  // Runs the plain callable, else the id callable with the id; -1 when neither is bound.
  int FireAny(SlotIndex slot);
  // Posts `msg` with this control in wParam to the owner (nothing without an owner).
  void PostToOwner(platform::UINT msg, platform::LPARAM lparam = 0);

  platform::HWND owner_ = nullptr;
  std::wstring id_;
  std::wstring name_;
  std::wstring title_;
  std::wstring kind_name_;
  std::wstring tip_;
  std::uint32_t style_ = 0;
  std::uint32_t style_ex_ = 0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int design_left_ = 0, design_top_ = 0, design_width_ = 0, design_height_ = 0;
  bool accepts_input_ = true;
  bool wants_ticks_ = false;
  bool focused_ = false;
  bool visible_ = true;
  bool caret_phase_ = false;
  platform::HCURSOR cursor_ = nullptr;
  bool layered_ = false;
  std::array<EventSlot, kSlotCount> slots_;

 public:
  std::uint32_t style() const { return style_; }
  std::uint32_t style_ex() const { return style_ex_; }
  void set_style_ex(std::uint32_t v) { style_ex_ = v; }
};

// The control pointer as it travels in wParam of the notifications, and back.
inline platform::WPARAM ControlToWParam(CBaseElementCtl* control) {
  return reinterpret_cast<platform::WPARAM>(control);
}
inline CBaseElementCtl* ControlFromWParam(platform::WPARAM wparam) {
  // The message carries the pointer as an integer; this is the way back.
  return reinterpret_cast<CBaseElementCtl*>(wparam);  // NOLINT(performance-no-int-to-ptr)
}

#endif  // UI_FRAMEWORK_BASE_ELEMENT_CTL_H_
