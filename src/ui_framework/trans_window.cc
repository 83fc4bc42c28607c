/*
 * Implements the skinned top-level window. CreateFromLayout loads a layout resource, reads the
 * root <window> attributes and creates the native window; its WM_CREATE handling, OnCreate, builds
 * the controls from creating_root_, which is set only for that call. WindowProc offers each
 * message to the controls first, then to OnDerivedMessage, then to HandleTable, then to the
 * default procedure. DoModal disables the owner and runs a nested modal layer, and windows are
 * tracked per thread in g_modal_windows so that EndModal on an outer window waits for the inner
 * ones. Posted control notifications are checked against the window's own control tree before they
 * are acted on.
 */
#include "ui_framework/trans_window.h"

#include <tinyxml.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/check.h"
#include "platform/resource.h"
#include "platform/system_info.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/modal_layer.h"
#include "platform/ui/window_api.h"
#include "sysutil/machine_facts.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/edit_controls.h"
#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/panel_ctl.h"
#include "ui_framework/ui_messages.h"

namespace {

// The ellipse of the rounded top corners, and how far below the top the square part starts.
constexpr int kRoundEllipse = 5;
constexpr int kRoundBandHeight = 5;

// Windows whose DoModal runs on this thread, innermost last. EndModal of a window that is not the
// innermost one takes effect when the inner ones have returned.
thread_local std::vector<CTransWindow*> g_modal_windows;

// Controls that are not layered (the progress bar) repaint their rectangle through the window's
// paint path.
void InstallRectInvalidator() {
  // call_once installs the invalidator once per process, however many windows are constructed.
  static std::once_flag once;
  std::call_once(once, [] {
    CBaseElementCtl::SetRectInvalidator([](platform::HWND owner, const UiRect& rect) {
      const platform::RECT area{rect.left, rect.top, rect.right, rect.bottom};
      platform::InvalidateRect(owner, &area, true);
    });
  });
}

// Depth-first search of the list and of each nested panel's children. It returns true on the first
// pointer match and false for an empty list.
bool ContainsControl(CElementList& list, const CBaseElementCtl* control) {
  for (size_t i = 0; i < list.size(); ++i) {
    CBaseElementCtl* candidate = list.at(i);
    if (candidate == control) {
      return true;
    }
    if (auto* panel = dynamic_cast<CPanelCtl*>(candidate);
        panel != nullptr && ContainsControl(panel->children(), control)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// With no role given, the window is a popup.
CTransWindow::CTransWindow() : CTransWindow(TransWindowRole::kPopup) {}

// Every window is a layered base element with no owner handle until OnCreate sets one.
CTransWindow::CTransWindow(TransWindowRole role) : CBaseElementCtl(nullptr, true), role_(role) {
  InstallRectInvalidator();
  RegisterEditControls();
}

CTransWindow::~CTransWindow() {
  DestroyNativeWindow();
  ReleaseSnapshot();
}

platform::HWND CTransWindow::CreateFromLayout(platform::HWND owner, const std::wstring& resource) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // creation_error_ is cleared first, so after a failing return it describes only this attempt; a
  // successful call leaves it empty.
  creation_error_.clear();
  if (IsWindow()) {
    creation_error_ = "the window already exists";
    return nullptr;
  }
  layout_resource_ = resource;
  document_ = std::make_unique<CLayoutDocument>();
  if (!document_->LoadFromResource(resource)) {
    creation_error_ = "no layout resource of that name";
    // The document is dropped on every failure path and also after creation, because the controls
    // are built during creation.
    document_.reset();
    return nullptr;
  }
  const TiXmlElement* root = document_->Root();
  if (root == nullptr) {
    creation_error_ = "the layout has no root element";
    document_.reset();
    return nullptr;
  }
  if (document_->WindowRoot() == nullptr) {
    // Example message: a root of <dialog> gives "the layout's root is <dialog>, not <window>".
    creation_error_ = std::string("the layout's root is <") + root->Value() + ">, not <window>";
    document_.reset();
    return nullptr;
  }
  ReadRootAttributes(root);
  platform::DWORD style = style_;
  if (role_ == TransWindowRole::kMainWindow) {
    // Main windows get kMainWindowStyleBit added to the style read from the layout.
    style |= kMainWindowStyleBit;
  }
  // Set only across CreateNativeWindow, because OnCreate runs from WM_CREATE inside that call and
  // reads it to create the controls. It is cleared before the document it points into is released.
  creating_root_ = root;
  const platform::RECT rect{left_, top_, left_ + width_, top_ + height_};
  const platform::HWND hwnd = CreateNativeWindow(owner, rect, title_, style, attributes_.style_ex);
  creating_root_ = nullptr;
  document_.reset();
  if (hwnd == nullptr) {
    creation_error_ = "the native window could not be created";
    // Any controls built before the failure are dropped.
    controls_.Clear();
    return nullptr;
  }
  platform::SetForegroundWindow(hwnd);
  OnAfterCreate();
  return hwnd;
}

void CTransWindow::ReadRootAttributes(const TiXmlElement* root) {
  ParseCommon(root);
  attributes_.Read(
      root,
      role_ == TransWindowRole::kMainWindow ? LayoutWindowKind::kMainWindow : LayoutWindowKind::kPopupWindow,
      style_ex_);
}

void CTransWindow::CreateControls(const TiXmlElement* root) {
  CControlFactory::CreateControls(
      root,
      role_ == TransWindowRole::kMainWindow ? ControlContainer::kMainWindow : ControlContainer::kPopupWindow,
      hwnd(), true, 0, 0, &controls_);
}

int CTransWindow::DoModal() {
  DCHECK(thread_checker_.CalledOnValidThread());
  // Without a native window this returns 0 at once, not modal_result_.
  if (!IsWindow()) {
    return 0;
  }
  const platform::HWND owner = owner_hwnd();
  platform::ShowWindow(hwnd(), platform::SW_SHOWNORMAL);
  if (owner != nullptr) {
    // The owner is disabled so input goes only to this window. It is re-enabled below only if it
    // still exists.
    platform::EnableWindow(owner, false);
  }
  in_modal_ = true;
  // The flag is reset so that an EndModal from an earlier run does not end this one.
  end_modal_requested_ = false;
  g_modal_windows.push_back(this);
  // Blocks until the top layer is quit, either by this window's EndModal or by an inner window's
  // DoModal as it returns. Handlers, nested DoModal calls included, run inside this call.
  platform::RunModalLayer();
  g_modal_windows.pop_back();
  in_modal_ = false;
  // An outer modal window that was ended while this one ran ends now.
  if (!g_modal_windows.empty() && g_modal_windows.back()->end_modal_requested_) {
    // Example: A runs modal and B runs modal on top of it. EndModal on A only sets A's flag. When
    // B returns, A is back on top with its flag set, so A's layer is quit here.
    if (platform::ModalLayer* layer = platform::TopLayer()) {
      layer->Quit();
    }
  }
  // The owner may have been destroyed during the loop, so it is checked before being re-enabled
  // and focused.
  if (owner != nullptr && platform::IsWindow(owner)) {
    platform::EnableWindow(owner, true);
    platform::SetForegroundWindow(owner);
    platform::SetFocus(owner);
  }
  return modal_result_;
}

void CTransWindow::EndModal(int result) {
  DCHECK(thread_checker_.CalledOnValidThread());
  // The result is stored on every call, so a second EndModal during the same run changes the value
  // DoModal returns without quitting again.
  modal_result_ = result;
  if (!in_modal_ || end_modal_requested_) {
    return;
  }
  end_modal_requested_ = true;
  // Only the innermost window quits the top layer now. An outer window only sets its flag, which
  // DoModal checks as inner windows return.
  if (!g_modal_windows.empty() && g_modal_windows.back() == this) {
    if (platform::ModalLayer* layer = platform::TopLayer()) {
      layer->Quit();
    }
  }
}

void CTransWindow::SetRoundRegion(bool flag) {
  if (!IsWindow()) {
    return;
  }
  if (!flag) {
    // Removing the region restores the plain rectangular shape.
    platform::SetWindowRgn(hwnd(), std::nullopt);
    return;
  }
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  // The region is in window coordinates, so only the window's size is used.
  const int width = rect.width();
  const int height = rect.height();
  // Rounded all round (one pixel wider on the right), then the lower part squared again.
  platform::Region region =
      platform::Region::RoundRect(platform::RECT{0, 0, width + 1, height}, kRoundEllipse, kRoundEllipse);
  // Example for a 300x200 window: a 5x5 corner ellipse on a 301x200 box, joined with the rectangle
  // from y = 5 to 200, so only the top 5 rows keep rounded corners.
  region.Union(platform::Region::FromRect(platform::RECT{0, kRoundBandHeight, width, height}));
  platform::SetWindowRgn(hwnd(), region);
}

void CTransWindow::CenterOnOwner() {
  if (!IsWindow()) {
    return;
  }
  platform::RECT self;
  platform::GetWindowRect(hwnd(), &self);
  // The work area is the default reference. A visible owner that is not minimised replaces it.
  platform::RECT area = platform::GetWorkArea();
  const platform::HWND owner = owner_hwnd();
  if (owner != nullptr && platform::IsWindowVisible(owner) && !platform::IsIconic(owner)) {
    platform::GetWindowRect(owner, &area);
  }
  // Example: an area from 0 to 1000 wide and a window 400 wide give x = 300.
  int x = area.left + (area.width() - self.width()) / 2;
  int y = area.top + (area.height() - self.height()) / 2;
  // Like the window library's centring, keep the window on the work area.
  const platform::RECT work = platform::GetWorkArea();
  // std::clamp needs lo <= hi. The max keeps hi at least work.left, so a window wider than the
  // work area is pinned to its left edge (and likewise to the top).
  x = std::clamp(x, work.left, std::max(work.left, work.right - self.width()));
  y = std::clamp(y, work.top, std::max(work.top, work.bottom - self.height()));
  // Only the position changes; size, z-order and activation stay as they are.
  platform::SetWindowPos(hwnd(), nullptr, x, y, 0, 0,
                         platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

platform::LRESULT CTransWindow::NonClientHitTest(platform::POINT screen) {
  platform::RECT window;
  platform::GetWindowRect(hwnd(), &window);
  // Window-relative coordinates, the ones the controls are hit-tested with.
  const int x = screen.x - window.left;
  const int y = screen.y - window.top;
  // A point beyond the window is none of its parts (the caption rule alone looks only at y).
  if (screen.x < window.left || screen.x >= window.right || screen.y < window.top ||
      screen.y >= window.bottom) {
    return platform::HTNOWHERE;
  }
  // Controls always take precedence over dragging.
  if (controls_.AnyAt(x, y)) {
    return platform::HTCLIENT;
  }
  // Leaving a control for the frame: its hover state, tooltip and cursor are given up.
  controls_.DispatchMouseMove(0, x, y);
  // Order matters: controls, then the caption band, then the edges. A point in the caption band
  // that no control covers always drags and never resizes.
  if (screen.y > window.top + kNoDragBand && screen.y <= window.top + attributes_.title_height) {
    return platform::HTCAPTION;
  }
  // A window that is not resizable treats every remaining point as client area.
  if (!resizable_) {
    return platform::HTCLIENT;
  }
  // The side edges also take the corners: within kResizeBorder of the top or bottom they give the
  // diagonal codes.
  const bool left_edge = screen.x >= window.left && screen.x <= window.left + kResizeBorder;
  const bool right_edge = screen.x >= window.right - kResizeBorder && screen.x <= window.right;
  if (left_edge || right_edge) {
    if (screen.y < window.top + kResizeBorder) {
      return left_edge ? platform::HTTOPLEFT : platform::HTTOPRIGHT;
    }
    if (screen.y > window.bottom - kResizeBorder) {
      return left_edge ? platform::HTBOTTOMLEFT : platform::HTBOTTOMRIGHT;
    }
    return left_edge ? platform::HTLEFT : platform::HTRIGHT;
  }
  if (screen.y >= window.bottom - kResizeBorder && screen.y <= window.bottom) {
    return platform::HTBOTTOM;
  }
  if (screen.y >= window.top && screen.y <= window.top + kResizeBorder) {
    return platform::HTTOP;
  }
  return platform::HTCLIENT;
}

platform::LRESULT CTransWindow::OnClose() {
  // Closing hides the window instead of destroying it. Because the table marks the message
  // handled, the default procedure does not run.
  platform::ShowWindow(hwnd(), platform::SW_HIDE);
  return 0;
}

void CTransWindow::OnFinalMessage() {
  // Both owner handles are cleared so that neither the window nor its controls use the handle
  // after the final message.
  SetOwner(nullptr);
  controls_.set_owner(nullptr);
}

bool CTransWindow::OwnsControl(const CBaseElementCtl* control) const {
  // A null control is never owned. The const_cast lets the const method pass the list to
  // ContainsControl, which only calls size, at and children on it.
  return control != nullptr && ContainsControl(const_cast<CElementList&>(controls_), control);
}

platform::LRESULT CTransWindow::WindowProc(platform::UINT msg,
                                           platform::WPARAM wparam,
                                           platform::LPARAM lparam) {
  // Creation and final-destruction messages go straight to the default procedure; neither the
  // controls nor the table see them.
  if (msg == platform::WM_NCCREATE || msg == platform::WM_NCDESTROY) {
    return DefaultProc(msg, wparam, lparam);
  }
  // Every message is offered to the controls first; one that claims it ends its handling.
  bool handled = false;
  // WM_CREATE and WM_DESTROY are kept from the controls so that creation and teardown in the table
  // always run.
  if (msg != platform::WM_CREATE && msg != platform::WM_DESTROY) {
    controls_.DispatchMessage(msg, wparam, lparam, handled);
    if (handled) {
      return 0;
    }
  }
  platform::LRESULT result = 0;
  // A derived window's handler runs before the table. When it returns true, handling ends with
  // result as the answer.
  if (OnDerivedMessage(msg, wparam, lparam, result)) {
    return result;
  }
  result = HandleTable(msg, wparam, lparam, handled);
  if (handled) {
    return result;
  }
  return DefaultProc(msg, wparam, lparam);
}

platform::LRESULT CTransWindow::HandleTable(platform::UINT msg,
                                            platform::WPARAM wparam,
                                            platform::LPARAM lparam,
                                            bool& handled) {
  // handled starts true. Only WM_DESTROY, WM_SYSKEYDOWN and unlisted messages set it false and so
  // also reach the default procedure.
  handled = true;
  const int x = platform::GET_X_LPARAM(lparam);
  const int y = platform::GET_Y_LPARAM(lparam);
  // For mouse messages the low word of wparam carries the key and button flags.
  const auto keys = static_cast<platform::UINT>(wparam & 0xFFFF);
  switch (msg) {
    case platform::WM_CREATE:
      return OnCreate();
    case platform::WM_DESTROY:
      // Teardown clears the tooltip and drops the controls, then ends a modal loop still running
      // with its current result. handled is then false, so the default procedure also runs.
      platform::SetToolTip(hwnd(), L"");
      controls_.Clear();
      if (in_modal_) {
        EndModal(modal_result_);
      }
      handled = false;
      return 0;
    case platform::WM_SIZE:
      // A minimise reports a zero-sized client area; skipping it keeps the controls from being
      // laid out to nothing.
      if (wparam != platform::SIZE_MINIMIZED) {
        OnSize(platform::LOWORD(static_cast<platform::WPARAM>(lparam)),
               platform::HIWORD(static_cast<platform::WPARAM>(lparam)));
      }
      return 0;
    case platform::WM_MOVE:
      controls_.DispatchOwnerMoved();
      return 0;
    case platform::WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<platform::MINMAXINFO*>(lparam);  // NOLINT(performance-no-int-to-ptr)
      const platform::RECT work = platform::GetWorkArea();
      // The minimum tracking size comes from the layout. The maximum size and position fill the
      // work area, so a maximised window covers the work area rather than the whole screen.
      info->ptMinTrackSize = platform::POINT{attributes_.min_width, attributes_.min_height};
      info->ptMaxSize = platform::POINT{work.width(), work.height()};
      info->ptMaxTrackSize = info->ptMaxSize;
      info->ptMaxPosition = platform::POINT{work.left, work.top};
      return 0;
    }
    case platform::WM_NCHITTEST:
      // WM_NCHITTEST carries screen coordinates, which NonClientHitTest expects.
      return NonClientHitTest(platform::POINT{x, y});
    case platform::WM_NCLBUTTONDBLCLK:
      return 0;  // no maximised state to switch to
    case platform::WM_LBUTTONDOWN:
      controls_.DispatchLButtonDown(keys, x, y);
      return 0;
    case platform::WM_LBUTTONUP:
      controls_.DispatchLButtonUp(keys, x, y);
      return 0;
    case platform::WM_RBUTTONUP:
      controls_.DispatchRButtonUp(keys, x, y);
      return 0;
    case platform::WM_MOUSEMOVE:
      controls_.DispatchMouseMove(keys, x, y);
      // Asks for WM_MOUSELEAVE, so the controls get a final move when the pointer leaves the
      // window.
      platform::TrackMouseLeave(hwnd());
      return 0;
    case platform::WM_MOUSELEAVE:
      controls_.DispatchMouseMove(0, 0, 0);
      return 0;
    case platform::WM_MOUSEWHEEL: {
      platform::POINT point{x, y};
      // The wheel position arrives in screen coordinates; the controls are given client
      // coordinates.
      platform::ScreenToClient(hwnd(), &point);
      controls_.DispatchWheel(keys, platform::GET_WHEEL_DELTA_WPARAM(wparam), point.x, point.y);
      return 0;
    }
    case platform::WM_KEYDOWN:
      controls_.DispatchKeyDown(static_cast<platform::UINT>(wparam));
      return 0;
    case platform::WM_SYSKEYDOWN:
      controls_.DispatchKeyDown(static_cast<platform::UINT>(wparam));
      handled = false;  // Alt+F4 still closes
      return 0;
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
      controls_.DispatchKeyUp(static_cast<platform::UINT>(wparam));
      return 0;
    case platform::WM_TIMER:
      // The blink timer goes to the blink dispatch; every other timer id is passed on to the
      // controls.
      if (wparam == kBlinkTimerId) {
        controls_.DispatchBlink();
      } else {
        controls_.DispatchTimer(wparam);
      }
      return 0;
    case platform::WM_ACTIVATE:
      OnActivate(wparam);
      return 0;
    case platform::WM_CLOSE:
      return OnClose();
    case platform::WM_PAINT:
      OnPaint();
      return 0;
    case UM_TOOLTIP:
      // wparam 1 with a non-null string shows that text as the tooltip. Anything else clears it.
      if (wparam == 1 && lparam != 0) {
        platform::SetToolTip(hwnd(),
                             reinterpret_cast<const wchar_t*>(lparam));  // NOLINT(performance-no-int-to-ptr)
      } else {
        platform::SetToolTip(hwnd(), L"");
      }
      return 0;
    case UM_SETCURSOR: {
      const auto cursor = reinterpret_cast<platform::HCURSOR>(wparam);  // NOLINT(performance-no-int-to-ptr)
      // Only the hand and I-beam cursors are honoured; any other handle, null included, shows the
      // arrow. The choice is set as the class cursor, so it applies to the whole client area.
      platform::HCURSOR shown = platform::LoadCursor(platform::IDC_ARROW);
      if (cursor == platform::LoadCursor(platform::IDC_HAND)) {
        shown = cursor;
      } else if (cursor == platform::LoadCursor(platform::IDC_IBEAM)) {
        shown = cursor;
      }
      platform::SetClassCursor(hwnd(), shown);
      return 0;
    }
    case UM_CTL_CLICKED:
    case UM_CTL_RCLICKED:
      OnControlNotification(msg, wparam);
      return 0;
    case UM_LAYERED_PAINT:
      OnLayeredPaintRequest(lparam);
      return 0;
    case kPrivateMessage1406:
      return 0;
    default:
      handled = false;
      return 0;
  }
}

platform::LRESULT CTransWindow::OnCreate() {
  // The window and its control list get the handle before the controls are created.
  SetOwner(hwnd());
  controls_.set_owner(hwnd());
  if (attributes_.center) {
    CenterOnOwner();
  }
  // creating_root_ is non-null only during CreateFromLayout. A window created any other way builds
  // no controls here.
  if (creating_root_ != nullptr) {
    CreateControls(creating_root_);
  }
  // The tooltip starts inactive and wraps its text at the framework's tip width.
  platform::SetToolTip(hwnd(), L"");
  platform::SetToolTipMaxWidth(hwnd(), kMaxTipWidth);
  platform::SetWindowText(hwnd(), title_);
  SetIcon();
  if (role_ == TransWindowRole::kMainWindow) {
    (void)sysutil::EnsureTrueColorDisplay();
    layered_painting_ = true;
  } else {
    // Popups paint layered only when the display allows it; otherwise they paint through WM_PAINT.
    layered_painting_ = DisplayAllowsLayered();
  }
  if (layered_painting_) {
    // The first layered paint is posted rather than done now, so it runs after creation has
    // finished. A non-layered window gets a full invalidation instead.
    platform::PostMessage(hwnd(), UM_LAYERED_PAINT, 0, kLayeredPaintFullOpacity);
  } else {
    platform::InvalidateRect(hwnd(), nullptr, true);
  }
  return 0;
}

void CTransWindow::OnSize(int width, int height) {
  // The controls get the old and new sizes before width_ and height_ take the new ones, so
  // Relayout can compare them.
  controls_.DispatchRelayout(width_, height_, width, height);
  width_ = width;
  height_ = height;
  // Only popups with round_corner get the rounded region. Every other window has the region
  // removed on each resize.
  SetRoundRegion(role_ == TransWindowRole::kPopup && attributes_.round_corner);
}

void CTransWindow::OnActivate(platform::WPARAM state) {
  const int activation = platform::LOWORD(state);
  // WA_INACTIVE, and any value other than the two active ones, marks the window inactive.
  active_ = activation == static_cast<int>(platform::WA_ACTIVE) ||
            activation == static_cast<int>(platform::WA_CLICKACTIVE);
  // The caption band shows the window's activity.
  if (layered_painting_) {
    platform::PostMessage(hwnd(), UM_LAYERED_PAINT, 0, kLayeredPaintFullOpacity);
  } else {
    // A non-layered window repaints only the caption band, from the top down to the layout's title
    // height.
    const platform::RECT band{0, 0, width_, attributes_.title_height};
    platform::InvalidateRect(hwnd(), &band, true);
  }
}

void CTransWindow::OnControlNotification(platform::UINT msg, platform::WPARAM wparam) {
  // The notification was posted; by now the control may be gone (its panel rebuilt, the window
  // destroyed). Only a control still in this window's list is acted on.
  CBaseElementCtl* control = ControlFromWParam(wparam);
  // OwnsControl also rejects a null control, which covers a wparam that maps to no control.
  if (!OwnsControl(control)) {
    return;
  }
  if (msg == UM_CTL_CLICKED) {
    control->FireClick();
  } else {
    control->FireRightClick();
  }
}
