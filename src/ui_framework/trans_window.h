// CTransWindow: the skinned top-level window. A frameless native window whose whole surface,
// caption included, is painted by the program from the skin images of its layout, which holds the
// layout's controls and routes mouse, keyboard, timer and size messages to them. The window is also
// the element of its layout's root (CBaseElementCtl: title, tip, rectangles).
//
// Two roles share this class. A pop-up (the prompt dialogs) is made with the public constructor: on
// a display of 32 bits per pixel it is a layered window composed in memory, otherwise it paints
// through the ordinary paint path, opaque. The main window is made through CTransWindowEx<T>
// (trans_window_ex.h): it reads "topmost", never rounds its corners, switches the display to 32
// bits per pixel instead of falling back, and keeps a snapshot of its composed surface for its
// opening animation.
//
//   CTransWindow popup;
//   if (popup.CreateFromLayout(owner, L"ENGUICANNOTDOWN") == nullptr) { /* logged; no window */ }
//   int result = popup.DoModal();       // owner disabled meanwhile; tasks keep running
//
// Message handling, in this order for every message: the controls (CElementList::DispatchMessage;
// a control that claims the message ends it), the derived window's own map (OnDerivedMessage),
// then the table: size -> DispatchRelayout and the region, move -> DispatchOwnerMoved, min/max
// size, activate (caption band repainted), close (hides), UM_TOOLTIP, UM_SETCURSOR, UM_CTL_CLICKED
// and UM_CTL_RCLICKED (acted on only while the control is still one of this window's), timer 512
// -> DispatchBlink, other timers -> DispatchTimer, mouse and key dispatch, UM_LAYERED_PAINT ->
// RedrawLayered, paint (non-layered pop-ups), non-client hit test.
//
// Repaint requests are coalesced: any number of UM_LAYERED_PAINT already queued compose once.
//
// Lifetime: the object outlives its native window; destroying the window deletes the controls and
// the tooltip. Thread: the user-interface thread that created the window.
#ifndef UI_FRAMEWORK_TRANS_WINDOW_H_
#define UI_FRAMEWORK_TRANS_WINDOW_H_

#include <cairo.h>

#include <memory>
#include <string>

#include "base/thread_checker.h"
#include "platform/ui/window_types.h"
#include "ui_framework/base_element_ctl.h"
#include "ui_framework/element_list.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/layout_window_attributes.h"
#include "ui_framework/update_window_base.h"

class TiXmlElement;

// Which of the two window roles a skinned window plays.
enum class TransWindowRole { kPopup, kMainWindow };

class CTransWindow : public CBaseElementCtl, public CUpdateWindowBase {
 public:
  static constexpr int kMaxTipWidth = 260;
  static constexpr platform::UINT_PTR kBlinkTimerId = 512;
  // The band at the top of the window that never starts a drag.
  static constexpr int kNoDragBand = 4;
  // Resize borders of a resizable window.
  static constexpr int kResizeBorder = 4;
  // The private message the window layer's dialogs send to a skinned window; answered with 0.
  static constexpr platform::UINT kPrivateMessage1406 = 0x1406;
  // The program's icon resource that windows show.
  static constexpr int kIconResource = 128;
  // The style bit the main window adds to the style its layout gives.
  static constexpr platform::DWORD kMainWindowStyleBit = 0x00000080;

  // A pop-up.
  CTransWindow();
  ~CTransWindow() override;

  // Loads the layout resource (type "XML"), reads its root (which must be "window"), creates the
  // native window at the layout's rectangle with its title and styles (the controls are made while
  // the window handles its creation), brings it to the foreground and calls OnAfterCreate. Returns
  // the window handle, or null on any failure (missing resource, other root, window refused); the
  // reason is logged and no window is left behind.
  platform::HWND CreateFromLayout(platform::HWND owner, const std::wstring& resource);

  // Shows the window, disables the owner, runs a modal layer of the task runtime (tasks keep
  // running) until EndModal or the window's destruction, re-enables and focuses the owner, and
  // returns the modal result. Returns 0 at once when there is no window.
  int DoModal();
  // Stores the result and ends the modal layer DoModal runs (no effect outside DoModal).
  void EndModal(int result);
  int modal_result() const { return modal_result_; }
  bool in_modal_loop() const { return in_modal_; }

  // Flag set: the region rounds only the two top corners (5 x 5 ellipse); clear: no region.
  virtual void SetRoundRegion(bool flag);
  // Centres over a visible owner, else over the work area.
  void CenterOnOwner();
  // Composes the whole window with the opacity `percent` (outside 0..100 counts as 100) and hands
  // it to the layered update. A pop-up on a display that is not 32 bits per pixel invalidates
  // itself instead (the paint path follows).
  void RedrawLayered(int percent);
  // truncate(percent x 2.55) after the clamp above: -5 -> 255, 0 -> 0, 37 -> 94, 100 -> 255.
  static int AlphaForPercent(int percent);

  // Paints the whole window (background, caption, controls) into `dc`, which covers the client
  // rectangle at (0, 0).
  void Compose(cairo_t* dc);

  // The non-client hit test for a screen point: controls first, then the caption band (below the
  // top kNoDragBand pixels), then resize borders when resizable, else the client area.
  platform::LRESULT NonClientHitTest(platform::POINT screen);

  CBaseElementCtl* FindControl(const std::wstring& id) const { return controls_.FindControl(id); }
  CElementList& controls() { return controls_; }
  const CLayoutWindowAttributes& attributes() const { return attributes_; }
  TransWindowRole role() const { return role_; }
  bool active() const { return active_; }
  bool resizable() const { return resizable_; }
  // Whether the window paints through the layered path (decided at creation).
  bool layered_painting() const { return layered_painting_; }
  // How many times the window composed itself (layered or painted); the benchmark and tests read it.
  int compose_count() const { return compose_count_; }
  const std::wstring& layout_resource() const { return layout_resource_; }
  // Why the last CreateFromLayout returned null (empty after a success), for the caller's log.
  const std::string& creation_error() const { return creation_error_; }

 protected:
  explicit CTransWindow(TransWindowRole role);

  // The caption of a pop-up: the logo at (10, 10), the window text in white beside it.
  virtual void DrawCaption(cairo_t* dc);
  // The frame nine-grid over the client rectangle, then the frame-back layer.
  virtual void DrawBackground(cairo_t* dc);
  // Builds the controls of the layout root's children (the pop-up or the main-window factory).
  virtual void CreateControls(const TiXmlElement* root);
  // After the native window exists with its controls; the prompt dialog binds its buttons here.
  virtual void OnAfterCreate() {}
  // Reads the root's attributes; the common reader first, then the window reader for the role.
  virtual void ReadRootAttributes(const TiXmlElement* root);

  platform::LRESULT WindowProc(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) override;
  // The close message: hides the window. The prompt dialog destroys it instead.
  virtual platform::LRESULT OnClose();
  void OnFinalMessage() override;

  // No window of the installer is resizable; one that is gets 4-pixel resize borders in the hit test.
  void set_resizable(bool resizable) { resizable_ = resizable; }

  // The main window's snapshot of its composed surface, and a stretched copy of it handed to the
  // layered update (scale 0..1 around the window's centre, opacity in percent).
  bool TakeSnapshot();
  void PresentSnapshot(double scale, int percent);
  // The snapshot stretched into `target` (screen coordinates; it may be larger or smaller than the
  // window), the rest of the window's surface transparent, handed over at the window's current
  // place and size with the opacity `percent`.
  void PresentSnapshotInto(const platform::RECT& target, int percent);
  void ReleaseSnapshot();
  // Drops the layered-repaint requests waiting in the queue (an animation draws its own frames).
  void DiscardPendingLayeredPaints();
  bool has_snapshot() const { return snapshot_ != nullptr; }

 private:
  platform::LRESULT OnCreate();
  platform::LRESULT HandleTable(platform::UINT msg,
                                platform::WPARAM wparam,
                                platform::LPARAM lparam,
                                bool& handled);
  void OnSize(int width, int height);
  void OnActivate(platform::WPARAM state);
  void OnControlNotification(platform::UINT msg, platform::WPARAM wparam);
  void OnLayeredPaintRequest(platform::LPARAM percent);
  void OnPaint();
  void PaintOpaque();
  bool DisplayAllowsLayered() const;
  bool OwnsControl(const CBaseElementCtl* control) const;
  void HandLayeredSurface(cairo_surface_t* surface, int alpha);
  void SetIcon();

  TransWindowRole role_;
  CElementList controls_;
  std::unique_ptr<CLayoutDocument> document_;  // alive while the controls are built
  CLayoutWindowAttributes attributes_;
  std::wstring layout_resource_;
  std::string creation_error_;
  const TiXmlElement* creating_root_ = nullptr;  // Not owned; the root while the window is made.
  bool resizable_ = false;
  bool active_ = false;
  bool layered_painting_ = false;
  bool in_modal_ = false;
  bool end_modal_requested_ = false;
  int modal_result_ = 0;
  int compose_count_ = 0;
  cairo_surface_t* snapshot_ = nullptr;
  base::ThreadChecker thread_checker_;
};

#endif  // UI_FRAMEWORK_TRANS_WINDOW_H_
