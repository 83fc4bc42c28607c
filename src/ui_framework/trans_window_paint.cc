// The painting half of the skinned window: composition of the whole window (background, caption,
// controls), its hand-over to the layered update or to the opaque paint path, the icon, and the
// snapshot of the opening animation. The window's creation and message table are in
// trans_window.cc.
#include <algorithm>

#include "base/check.h"
#include "platform/system_info.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/window_api.h"
#include "sysutil/machine_facts.h"
#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/trans_window.h"
#include "ui_framework/ui_messages.h"

namespace {

// The system's icon size (SM_CXICON) that the window icon is scaled to.
constexpr int kSystemIconSize = 32;
// The caption text box of a pop-up: from beside the logo to the right edge, from y = 9 down to the
// caption height (29 without one).
constexpr int kCaptionTextTop = 9;
constexpr int kCaptionTextDefaultBottom = 29;
constexpr int kLogoPosition = 10;
constexpr ColorRef kCaptionTextColour = 0x00FFFFFF;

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
  DCHECK(thread_checker_.CalledOnValidThread());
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
  ReleaseSnapshot();
  snapshot_ = NewSurface(rect.width(), rect.height());
  cairo_t* dc = cairo_create(snapshot_);
  Compose(dc);
  cairo_destroy(dc);
  return true;
}

void CTransWindow::PresentSnapshot(double scale, int percent) {
  if (!IsWindow()) {
    return;
  }
  scale = std::clamp(scale, 0.0, 1.0);
  platform::RECT window;
  platform::GetWindowRect(hwnd(), &window);
  const int width = static_cast<int>(window.width() * scale);
  const int height = static_cast<int>(window.height() * scale);
  const int left = window.left + (window.width() - width) / 2;
  const int top = window.top + (window.height() - height) / 2;
  PresentSnapshotInto(platform::RECT{left, top, left + width, top + height}, percent);
}

void CTransWindow::PresentSnapshotInto(const platform::RECT& target, int percent) {
  if (snapshot_ == nullptr || !IsWindow()) {
    return;
  }
  platform::RECT window;
  platform::GetWindowRect(hwnd(), &window);
  cairo_surface_t* frame = NewSurface(window.width(), window.height());
  if (target.width() > 0 && target.height() > 0) {
    cairo_t* dc = cairo_create(frame);
    cairo_translate(dc, target.left - window.left, target.top - window.top);
    cairo_scale(dc, static_cast<double>(target.width()) / cairo_image_surface_get_width(snapshot_),
                static_cast<double>(target.height()) / cairo_image_surface_get_height(snapshot_));
    cairo_set_source_surface(dc, snapshot_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(dc), CAIRO_FILTER_GOOD);
    cairo_paint(dc);
    cairo_destroy(dc);
  }
  layered_painting_ = true;
  HandLayeredSurface(frame, AlphaForPercent(percent));
  cairo_surface_destroy(frame);
}

void CTransWindow::ReleaseSnapshot() {
  if (snapshot_ != nullptr) {
    cairo_surface_destroy(snapshot_);
    snapshot_ = nullptr;
  }
}

void CTransWindow::DiscardPendingLayeredPaints() {
  platform::MSG waiting;
  while (platform::PeekMessage(&waiting, hwnd(), UM_LAYERED_PAINT, UM_LAYERED_PAINT, platform::PM_REMOVE)) {
  }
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

bool CTransWindow::DisplayAllowsLayered() const {
  int bits = 0;
  return platform::GetDisplayBitsPerPixel(&bits) && bits == 32;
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
