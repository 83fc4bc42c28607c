#include "ui_framework/trans_window.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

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

// The system's icon size (SM_CXICON) that the window icon is scaled to.
constexpr int kSystemIconSize = 32;
// The caption text box of a pop-up: from beside the logo to the right edge, from y = 9 down to the
// caption height (29 without one).
constexpr int kCaptionTextTop = 9;
constexpr int kCaptionTextDefaultBottom = 29;
constexpr int kLogoPosition = 10;
// The ellipse of the rounded top corners, and how far below the top the square part starts.
constexpr int kRoundEllipse = 5;
constexpr int kRoundBandHeight = 5;
constexpr ColorRef kCaptionTextColour = 0x00FFFFFF;

// Windows whose DoModal runs on this thread, innermost last. EndModal of a window that is not the
// innermost one takes effect when the inner ones have returned.
thread_local std::vector<CTransWindow*> g_modal_windows;

// Controls that are not layered (the progress bar) repaint their rectangle through the window's
// paint path.
void InstallRectInvalidator() {
  static std::once_flag once;
  std::call_once(once, [] {
    CBaseElementCtl::SetRectInvalidator([](platform::HWND owner, const UiRect& rect) {
      const platform::RECT area{rect.left, rect.top, rect.right, rect.bottom};
      platform::InvalidateRect(owner, &area, true);
    });
  });
}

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

// A cairo image surface that owns its pixels, cleared to transparent.
cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

platform::LayeredBitmap BitmapOf(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  platform::LayeredBitmap bitmap;
  bitmap.pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  bitmap.width = cairo_image_surface_get_width(surface);
  bitmap.height = cairo_image_surface_get_height(surface);
  bitmap.stride_bytes = cairo_image_surface_get_stride(surface);
  return bitmap;
}

}  // namespace

CTransWindow::CTransWindow() : CTransWindow(TransWindowRole::kPopup) {}

CTransWindow::CTransWindow(TransWindowRole role) : CBaseElementCtl(nullptr, true), role_(role) {
  InstallRectInvalidator();
  RegisterEditControls();
}

CTransWindow::~CTransWindow() {
  DestroyNativeWindow();
  if (snapshot_ != nullptr) {
    cairo_surface_destroy(snapshot_);
  }
}

platform::HWND CTransWindow::CreateFromLayout(platform::HWND owner, const std::wstring& resource) {
  creation_error_.clear();
  if (IsWindow()) {
    creation_error_ = "the window already exists";
    return nullptr;
  }
  layout_resource_ = resource;
  document_ = std::make_unique<CLayoutDocument>();
  if (!document_->LoadFromResource(resource)) {
    creation_error_ = "no layout resource of that name";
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
    creation_error_ = std::string("the layout's root is <") + root->Value() + ">, not <window>";
    document_.reset();
    return nullptr;
  }
  ReadRootAttributes(root);
  platform::DWORD style = style_;
  if (role_ == TransWindowRole::kMainWindow) {
    style |= kMainWindowStyleBit;
  }
  creating_root_ = root;
  const platform::RECT rect{left_, top_, left_ + width_, top_ + height_};
  const platform::HWND hwnd = CreateNativeWindow(owner, rect, title_, style, attributes_.style_ex);
  creating_root_ = nullptr;
  document_.reset();
  if (hwnd == nullptr) {
    creation_error_ = "the native window could not be created";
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
  if (!IsWindow()) {
    return 0;
  }
  const platform::HWND owner = owner_hwnd();
  platform::ShowWindow(hwnd(), platform::SW_SHOWNORMAL);
  if (owner != nullptr) {
    platform::EnableWindow(owner, false);
  }
  in_modal_ = true;
  end_modal_requested_ = false;
  g_modal_windows.push_back(this);
  platform::RunModalLayer();
  g_modal_windows.pop_back();
  in_modal_ = false;
  // An outer modal window that was ended while this one ran ends now.
  if (!g_modal_windows.empty() && g_modal_windows.back()->end_modal_requested_) {
    if (platform::ModalLayer* layer = platform::TopLayer()) {
      layer->Quit();
    }
  }
  if (owner != nullptr && platform::IsWindow(owner)) {
    platform::EnableWindow(owner, true);
    platform::SetForegroundWindow(owner);
    platform::SetFocus(owner);
  }
  return modal_result_;
}

void CTransWindow::EndModal(int result) {
  modal_result_ = result;
  if (!in_modal_ || end_modal_requested_) {
    return;
  }
  end_modal_requested_ = true;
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
    platform::SetWindowRgn(hwnd(), std::nullopt);
    return;
  }
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  const int width = rect.width();
  const int height = rect.height();
  // Rounded all round (one pixel wider on the right), then the lower part squared again.
  platform::Region region =
      platform::Region::RoundRect(platform::RECT{0, 0, width + 1, height}, kRoundEllipse, kRoundEllipse);
  region.Union(platform::Region::FromRect(platform::RECT{0, kRoundBandHeight, width, height}));
  platform::SetWindowRgn(hwnd(), region);
}

void CTransWindow::CenterOnOwner() {
  if (!IsWindow()) {
    return;
  }
  platform::RECT self;
  platform::GetWindowRect(hwnd(), &self);
  platform::RECT area = platform::GetWorkArea();
  const platform::HWND owner = owner_hwnd();
  if (owner != nullptr && platform::IsWindowVisible(owner) && !platform::IsIconic(owner)) {
    platform::GetWindowRect(owner, &area);
  }
  int x = area.left + (area.width() - self.width()) / 2;
  int y = area.top + (area.height() - self.height()) / 2;
  // Like the window library's centring, keep the window on the work area.
  const platform::RECT work = platform::GetWorkArea();
  x = std::clamp(x, work.left, std::max(work.left, work.right - self.width()));
  y = std::clamp(y, work.top, std::max(work.top, work.bottom - self.height()));
  platform::SetWindowPos(hwnd(), nullptr, x, y, 0, 0,
                         platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

int CTransWindow::AlphaForPercent(int percent) {
  if (percent < 0 || percent > 100) {
    percent = 100;
  }
  // truncate(percent x 2.55) in exact decimal terms: 100 gives 255 (2.55 has no exact double).
  return percent * 255 / 100;
}

void CTransWindow::Compose(cairo_t* dc) {
  ++compose_count_;
  cairo_save(dc);
  cairo_set_operator(dc, CAIRO_OPERATOR_CLEAR);
  cairo_paint(dc);
  cairo_restore(dc);
  DrawBackground(dc);
  DrawCaption(dc);
  controls_.DispatchDraw(dc);
}

void CTransWindow::RedrawLayered(int percent) {
  if (!IsWindow()) {
    return;
  }
  if (role_ == TransWindowRole::kMainWindow) {
    // The main window is always layered: it makes the display run at 32 bits per pixel.
    (void)sysutil::EnsureTrueColorDisplay();
  } else if (!DisplayAllowsLayered()) {
    layered_painting_ = false;
    platform::InvalidateRect(hwnd(), nullptr, true);
    return;
  }
  layered_painting_ = true;
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  cairo_surface_t* surface = NewSurface(rect.width(), rect.height());
  cairo_t* dc = cairo_create(surface);
  Compose(dc);
  cairo_destroy(dc);
  HandLayeredSurface(surface, AlphaForPercent(percent));
  cairo_surface_destroy(surface);
}

void CTransWindow::HandLayeredSurface(cairo_surface_t* surface, int alpha) {
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  const platform::POINT position{rect.left, rect.top};
  const platform::SIZE size{rect.width(), rect.height()};
  platform::UpdateLayeredWindow(hwnd(), &position, &size, BitmapOf(surface),
                                static_cast<std::uint8_t>(alpha));
}

bool CTransWindow::TakeSnapshot() {
  if (!IsWindow()) {
    return false;
  }
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  if (snapshot_ != nullptr) {
    cairo_surface_destroy(snapshot_);
  }
  snapshot_ = NewSurface(rect.width(), rect.height());
  cairo_t* dc = cairo_create(snapshot_);
  Compose(dc);
  cairo_destroy(dc);
  return true;
}

void CTransWindow::PresentSnapshot(double scale, int percent) {
  if (snapshot_ == nullptr || !IsWindow()) {
    return;
  }
  scale = std::clamp(scale, 0.0, 1.0);
  const int width = cairo_image_surface_get_width(snapshot_);
  const int height = cairo_image_surface_get_height(snapshot_);
  cairo_surface_t* frame = NewSurface(width, height);
  if (scale > 0.0) {
    cairo_t* dc = cairo_create(frame);
    // The stretched copy grows from the window's centre.
    cairo_translate(dc, width * (1.0 - scale) / 2.0, height * (1.0 - scale) / 2.0);
    cairo_scale(dc, scale, scale);
    cairo_set_source_surface(dc, snapshot_, 0, 0);
    cairo_paint(dc);
    cairo_destroy(dc);
  }
  layered_painting_ = true;
  HandLayeredSurface(frame, AlphaForPercent(percent));
  cairo_surface_destroy(frame);
}

platform::LRESULT CTransWindow::NonClientHitTest(platform::POINT screen) {
  platform::RECT window;
  platform::GetWindowRect(hwnd(), &window);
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
  if (screen.y > window.top + kNoDragBand && screen.y <= window.top + attributes_.title_height) {
    return platform::HTCAPTION;
  }
  if (!resizable_) {
    return platform::HTCLIENT;
  }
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

void CTransWindow::DrawBackground(cairo_t* dc) {
  attributes_.DrawBackground(dc, width_, height_);
}

void CTransWindow::DrawCaption(cairo_t* dc) {
  CGDIResource* gdi = GetGDIResource();
  int text_left = 18;
  if (attributes_.logo != nullptr) {
    gdi->DrawImage(dc, attributes_.logo, kLogoPosition, kLogoPosition, attributes_.logo->width(),
                   attributes_.logo->height(), CGDIResource::kModeAlphaBlend, 255);
    text_left = attributes_.logo->width() + 17;
  }
  if (title_.empty()) {
    return;
  }
  const int bottom = attributes_.title_height < 1 ? kCaptionTextDefaultBottom : attributes_.title_height;
  gdi->DrawTextPlus(dc, title_, UiRect{text_left, kCaptionTextTop, width_ - 1, bottom}, nullptr,
                    kCaptionTextColour, 0);
}

platform::LRESULT CTransWindow::OnClose() {
  platform::ShowWindow(hwnd(), platform::SW_HIDE);
  return 0;
}

void CTransWindow::OnFinalMessage() {
  SetOwner(nullptr);
  controls_.set_owner(nullptr);
}

bool CTransWindow::DisplayAllowsLayered() const {
  int bits = 0;
  return platform::GetDisplayBitsPerPixel(&bits) && bits == 32;
}

bool CTransWindow::OwnsControl(const CBaseElementCtl* control) const {
  return control != nullptr && ContainsControl(const_cast<CElementList&>(controls_), control);
}

platform::LRESULT CTransWindow::WindowProc(platform::UINT msg,
                                           platform::WPARAM wparam,
                                           platform::LPARAM lparam) {
  if (msg == platform::WM_NCCREATE || msg == platform::WM_NCDESTROY) {
    return DefaultProc(msg, wparam, lparam);
  }
  // Every message is offered to the controls first; one that claims it ends its handling.
  bool handled = false;
  if (msg != platform::WM_CREATE && msg != platform::WM_DESTROY) {
    controls_.DispatchMessage(msg, wparam, lparam, handled);
    if (handled) {
      return 0;
    }
  }
  platform::LRESULT result = 0;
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
  handled = true;
  const int x = platform::GET_X_LPARAM(lparam);
  const int y = platform::GET_Y_LPARAM(lparam);
  const auto keys = static_cast<platform::UINT>(wparam & 0xFFFF);
  switch (msg) {
    case platform::WM_CREATE:
      return OnCreate();
    case platform::WM_DESTROY:
      platform::SetToolTip(hwnd(), L"");
      controls_.Clear();
      if (in_modal_) {
        EndModal(modal_result_);
      }
      handled = false;
      return 0;
    case platform::WM_SIZE:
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
      info->ptMinTrackSize = platform::POINT{attributes_.min_width, attributes_.min_height};
      info->ptMaxSize = platform::POINT{work.width(), work.height()};
      info->ptMaxTrackSize = info->ptMaxSize;
      info->ptMaxPosition = platform::POINT{work.left, work.top};
      return 0;
    }
    case platform::WM_NCHITTEST:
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
      platform::TrackMouseLeave(hwnd());
      return 0;
    case platform::WM_MOUSELEAVE:
      controls_.DispatchMouseMove(0, 0, 0);
      return 0;
    case platform::WM_MOUSEWHEEL: {
      platform::POINT point{x, y};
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
      if (wparam == 1 && lparam != 0) {
        platform::SetToolTip(hwnd(),
                             reinterpret_cast<const wchar_t*>(lparam));  // NOLINT(performance-no-int-to-ptr)
      } else {
        platform::SetToolTip(hwnd(), L"");
      }
      return 0;
    case UM_SETCURSOR: {
      const auto cursor = reinterpret_cast<platform::HCURSOR>(wparam);  // NOLINT(performance-no-int-to-ptr)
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
  SetOwner(hwnd());
  controls_.set_owner(hwnd());
  if (attributes_.center) {
    CenterOnOwner();
  }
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
    layered_painting_ = DisplayAllowsLayered();
  }
  if (layered_painting_) {
    platform::PostMessage(hwnd(), UM_LAYERED_PAINT, 0, kLayeredPaintFullOpacity);
  } else {
    platform::InvalidateRect(hwnd(), nullptr, true);
  }
  return 0;
}

void CTransWindow::SetIcon() {
  const CGdiIcon* icon = GetGDIResource()->LoadIconById(kIconResource);
  if (icon == nullptr || icon->width() <= 0 || icon->height() <= 0) {
    return;
  }
  cairo_surface_t* scaled = NewSurface(kSystemIconSize, kSystemIconSize);
  cairo_t* dc = cairo_create(scaled);
  cairo_scale(dc, static_cast<double>(kSystemIconSize) / icon->width(),
              static_cast<double>(kSystemIconSize) / icon->height());
  cairo_set_source_surface(dc, icon->surface(), 0, 0);
  cairo_paint(dc);
  cairo_destroy(dc);
  platform::SetWindowIcon(hwnd(), BitmapOf(scaled));
  cairo_surface_destroy(scaled);
}

void CTransWindow::OnSize(int width, int height) {
  controls_.DispatchRelayout(width_, height_, width, height);
  width_ = width;
  height_ = height;
  SetRoundRegion(role_ == TransWindowRole::kPopup && attributes_.round_corner);
}

void CTransWindow::OnActivate(platform::WPARAM state) {
  const int activation = platform::LOWORD(state);
  active_ = activation == static_cast<int>(platform::WA_ACTIVE) ||
            activation == static_cast<int>(platform::WA_CLICKACTIVE);
  // The caption band shows the window's activity.
  if (layered_painting_) {
    platform::PostMessage(hwnd(), UM_LAYERED_PAINT, 0, kLayeredPaintFullOpacity);
  } else {
    const platform::RECT band{0, 0, width_, attributes_.title_height};
    platform::InvalidateRect(hwnd(), &band, true);
  }
}

void CTransWindow::OnControlNotification(platform::UINT msg, platform::WPARAM wparam) {
  // The notification was posted; by now the control may be gone (its panel rebuilt, the window
  // destroyed). Only a control still in this window's list is acted on.
  CBaseElementCtl* control = ControlFromWParam(wparam);
  if (!OwnsControl(control)) {
    return;
  }
  if (msg == UM_CTL_CLICKED) {
    control->FireClick();
  } else {
    control->FireRightClick();
  }
}

void CTransWindow::OnLayeredPaintRequest(platform::LPARAM percent) {
  // Requests already waiting behind this one are answered by this composition; the latest opacity
  // asked for wins.
  platform::MSG waiting;
  while (platform::PeekMessage(&waiting, hwnd(), UM_LAYERED_PAINT, UM_LAYERED_PAINT, platform::PM_REMOVE)) {
    percent = waiting.lParam;
  }
  RedrawLayered(static_cast<int>(percent));
}

void CTransWindow::OnPaint() {
  platform::RECT update;
  if (!platform::BeginPaint(hwnd(), &update)) {
    return;
  }
  if (layered_painting_) {
    // A layered window has no paint path of its own: a control that invalidated a rectangle (the
    // progress bar) is shown by recomposing.
    RedrawLayered(kLayeredPaintFullOpacity);
    return;
  }
  PaintOpaque();
}

void CTransWindow::PaintOpaque() {
  platform::RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  cairo_surface_t* surface = NewSurface(rect.width(), rect.height());
  cairo_t* dc = cairo_create(surface);
  Compose(dc);
  cairo_destroy(dc);
  platform::UpdateWindowSurface(hwnd(), BitmapOf(surface));
  cairo_surface_destroy(surface);
}
