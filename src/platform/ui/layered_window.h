// The layered-window path: the caller composes the whole surface of a top-level window into an ARGB
// bitmap and hands it over with a position and a constant alpha, the way UpdateLayeredWindow takes a
// 32-bit DIB with per-pixel alpha. Also the window region (the shape that is shown and takes input).
//
// Thread: the window's owner thread.
#ifndef PLATFORM_UI_LAYERED_WINDOW_H_
#define PLATFORM_UI_LAYERED_WINDOW_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/window_types.h"

namespace platform {

// A view of 32-bit pixels, premultiplied alpha, 0xAARRGGBB in native byte order (the layout of
// a 32-bit Windows DIB and of a Cairo ARGB32 image surface). The window layer copies the pixels.
struct LayeredBitmap {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride_bytes = 0;  // bytes from one row to the next (at least width * 4)
};

// Shows `bitmap` as the window's whole surface, first moving the window to *position and sizing it
// to *size when those are given; constant_alpha scales the whole surface (255: as composed). Adds
// WS_EX_LAYERED when the window lacks it. False for a bad window, a child window, an empty or
// too small bitmap.
bool UpdateLayeredWindow(HWND hwnd,
                         const POINT* position,
                         const SIZE* size,
                         const LayeredBitmap& bitmap,
                         std::uint8_t constant_alpha);

// The result of ordinary painting for a window that is not layered: `bitmap` becomes the whole
// surface, opaque (per-pixel alpha ignored), and the window keeps its styles (no WS_EX_LAYERED).
// False for a bad or child window or a bitmap smaller than the window.
bool UpdateWindowSurface(HWND hwnd, const LayeredBitmap& bitmap);

// The window's icon (task bar, window switcher): the bitmap is copied. False for a bad window or
// an empty bitmap.
bool SetWindowIcon(HWND hwnd, const LayeredBitmap& icon);

// A region: a union of rectangles in window coordinates.
class Region {
 public:
  Region() = default;
  static Region FromRect(const RECT& rect);
  // A rectangle whose corners are cut along ellipses of the given size (CreateRoundRectRgn).
  static Region RoundRect(const RECT& rect, int ellipse_width, int ellipse_height);

  void Union(const Region& other);
  bool Contains(int x, int y) const;
  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }

 private:
  std::vector<RECT> rects_;
};

// Sets (or with nullopt removes) the window's region: outside it the window shows nothing and
// takes no input.
bool SetWindowRgn(HWND hwnd, std::optional<Region> region);
std::optional<Region> GetWindowRgn(HWND hwnd);

// The window's tool tip: a non-empty text shows it next to the pointer, an empty one hides it.
bool SetToolTip(HWND hwnd, std::wstring_view text);
// The width in pixels at which the window's tool tip text wraps (TTM_SETMAXTIPWIDTH); 0 or less:
// no limit.
bool SetToolTipMaxWidth(HWND hwnd, int pixels);

}  // namespace platform

#endif  // PLATFORM_UI_LAYERED_WINDOW_H_
