/*
 * Implements window regions and the calls that hand whole pixel surfaces, icons and tool tips to
 * the backend. Each call looks the window up in WindowManager, rejects windows it cannot serve,
 * then copies the caller's pixels into a packed SurfaceCopy before passing it to the backend, so
 * the caller's buffer need not outlive the call. Record fields such as ex_style and region are
 * written under the manager's mutex, and backend calls are made only after that lock is released.
 * A Region is a plain list of rectangles, and hit testing checks each one.
 */
#include "platform/ui/layered_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform {

using internal::WindowManager;

namespace {

// Copies the top-left width x height pixels of a bitmap into tightly packed rows.
internal::SurfaceCopy CopyPixels(const LayeredBitmap& bitmap, int width, int height) {
  // The copy drops the source stride: row y starts at pixel y * width. For example, with width 3
  // and stride_bytes 16, source row 1 starts at byte 16 and lands at pixel index 3. Callers must
  // check that the bitmap covers width x height first.
  internal::SurfaceCopy surface;
  surface.width = width;
  surface.height = height;
  surface.pixels.resize(static_cast<std::size_t>(width) * height);
  const auto* src = reinterpret_cast<const std::uint8_t*>(bitmap.pixels);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&surface.pixels[static_cast<std::size_t>(y) * width],
                src + static_cast<std::size_t>(y) * bitmap.stride_bytes, static_cast<std::size_t>(width) * 4);
  }
  return surface;
}

bool UsableBitmap(const LayeredBitmap& bitmap) {
  return bitmap.pixels && bitmap.width > 0 && bitmap.height > 0 && bitmap.stride_bytes >= bitmap.width * 4;
}

}  // namespace

Region Region::FromRect(const RECT& rect) {
  Region region;
  if (rect.width() > 0 && rect.height() > 0)
    region.rects_.push_back(rect);
  return region;
}

Region Region::RoundRect(const RECT& rect, int ellipse_width, int ellipse_height) {
  const int w = rect.width();
  const int h = rect.height();
  if (w <= 0 || h <= 0)
    return Region();
  // Clamping keeps the ellipse no larger than the rectangle, so each band fits inside it.
  const double rx = std::clamp(ellipse_width, 0, w) / 2.0;
  const double ry = std::clamp(ellipse_height, 0, h) / 2.0;
  // An ellipse under two pixels on either axis gives nothing to cut, so the region is the plain
  // rectangle.
  if (rx < 1 || ry < 1)
    return FromRect(rect);
  // One rectangle per row of the rounded bands; the middle band is a single rectangle.
  Region region;
  // Example: for a 100x40 rect with a 20x10 ellipse, rx = 10, ry = 5 and band = 5. Row 0 has
  // distance 5, so dy = 0.9 and inset = lround(10 - 10 * sqrt(0.19)) = 6. Row 4 has distance 1, so
  // the inset is 0. Rows 35 to 39 mirror rows 4 to 0.
  const int band = static_cast<int>(std::ceil(ry));
  for (int row = 0; row < h; ++row) {
    int inset = 0;
    // Distance counts rows from the middle, starting at 1 in each band. For an odd height such as
    // 5 with ry = 2.5, the bands meet, distance is never 0 and no middle rectangle is made.
    const int distance = row < band ? band - row : (row >= h - band ? row - (h - band) + 1 : 0);
    if (distance > 0) {
      const double dy = (distance - 0.5) / ry;
      inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - dy * dy))));
    }
    if (distance == 0) {
      const int middle_end = h - band;
      region.rects_.push_back(RECT{rect.left, rect.top + row, rect.right, rect.top + middle_end});
      // Jumps to the last middle row, so the loop's ++row lands on the first row of the bottom
      // band.
      row = middle_end - 1;
      continue;
    }
    region.rects_.push_back(RECT{rect.left + inset, rect.top + row, rect.right - inset, rect.top + row + 1});
  }
  return region;
}

// Rectangles are appended without merging; overlaps are harmless because Contains only asks
// whether any rectangle holds the point.
void Region::Union(const Region& other) {
  rects_.insert(rects_.end(), other.rects_.begin(), other.rects_.end());
}

bool Region::Contains(int x, int y) const {
  // Half-open test: the right and bottom edges are outside.
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

bool UpdateLayeredWindow(HWND hwnd,
                         const POINT* position,
                         const SIZE* size,
                         const LayeredBitmap& bitmap,
                         std::uint8_t constant_alpha) {
  // Find yields null for destroyed windows, so they are refused here.
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || record->remote || record->parent || record->message_only || !record->has_peer)
    return false;
  if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.stride_bytes < bitmap.width * 4) {
    return false;
  }
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const int width = size ? size->cx : rect.width();
  const int height = size ? size->cy : rect.height();
  // The bitmap must cover the window, as the system's layered update requires.
  if (width <= 0 || height <= 0 || bitmap.width < width || bitmap.height < height)
    return false;
  // The window is moved or sized only when the wanted rect differs from the current one; otherwise
  // no SetWindowPos is issued.
  if ((position && (position->x != rect.left || position->y != rect.top)) || width != rect.width() ||
      height != rect.height()) {
    SetWindowPos(hwnd, nullptr, position ? position->x : rect.left, position ? position->y : rect.top, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  {
    // ex_style is a record field, so it is written under the manager's mutex like every other
    // field.
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    record->ex_style |= WS_EX_LAYERED;
  }
  internal::SurfaceCopy surface = CopyPixels(bitmap, width, height);
  surface.alpha = constant_alpha;
  WindowManager::Get().backend().UpdateSurface(hwnd, std::move(surface));
  return true;
}

bool UpdateWindowSurface(HWND hwnd, const LayeredBitmap& bitmap) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || record->remote || record->parent || record->message_only || !record->has_peer)
    return false;
  if (!UsableBitmap(bitmap))
    return false;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  // The window's current size is used as is; unlike UpdateLayeredWindow this call never resizes.
  if (rect.width() <= 0 || rect.height() <= 0 || bitmap.width < rect.width() || bitmap.height < rect.height())
    return false;
  internal::SurfaceCopy surface = CopyPixels(bitmap, rect.width(), rect.height());
  // Ordinary painting has no per-pixel alpha: what was composed over nothing shows over black.
  for (std::uint32_t& pixel : surface.pixels)
    pixel |= 0xFF000000u;
  surface.opaque = true;
  WindowManager::Get().backend().UpdateSurface(hwnd, std::move(surface));
  return true;
}

bool SetWindowIcon(HWND hwnd, const LayeredBitmap& icon) {
  auto record = WindowManager::Get().Find(hwnd);
  // There is no child-window check here, and the icon keeps its own size rather than the window's.
  if (!record || record->remote || !record->has_peer || !UsableBitmap(icon))
    return false;
  WindowManager::Get().backend().SetIcon(hwnd, CopyPixels(icon, icon.width, icon.height));
  return true;
}

bool SetToolTipMaxWidth(HWND hwnd, int pixels) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || !record->has_peer)
    return false;
  WindowManager::Get().backend().SetToolTipMaxWidth(hwnd, pixels);
  return true;
}

bool SetWindowRgn(HWND hwnd, std::optional<Region> region) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || record->remote)
    return false;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // The region is stored even without a peer, so GetWindowRgn reports it. The backend hears of
    // it only when it shows the window. nullopt clears it in both places.
    record->region = region;
  }
  if (record->has_peer)
    WindowManager::Get().backend().SetRegion(hwnd, region);
  return true;
}

std::optional<Region> GetWindowRgn(HWND hwnd) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record)
    return std::nullopt;
  // The region is copied out under the lock, so a concurrent SetWindowRgn cannot change it
  // mid-copy.
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  return record->region;
}

bool SetToolTip(HWND hwnd, std::wstring_view text) {
  auto record = WindowManager::Get().Find(hwnd);
  if (!record || !record->has_peer)
    return false;
  WindowManager::Get().backend().SetToolTip(hwnd, std::wstring(text));
  return true;
}

}  // namespace platform
