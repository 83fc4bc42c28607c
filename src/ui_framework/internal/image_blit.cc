/*
 * Paints parts of a CGdiBitmap's Cairo surface onto a Cairo context in three ways. BlendPart and
 * KeyedCopy first clip the source rectangle to the bitmap and skip empty work. Both then go
 * through PaintScaled, which maps the source onto the destination through a pattern matrix and
 * clips to the destination. KeyedCopy first builds an opaque copy with the key colour cleared, and
 * Tile repeats the whole bitmap unscaled. Each flushes the bitmap's surface before reading it.
 */
#include "ui_framework/internal/image_blit.h"

#include <algorithm>
#include <cstdint>

namespace ui_internal {
namespace {

// The part of `src` that lies inside the bitmap; empty when nothing does.
UiRect ClampToBitmap(const CGdiBitmap& bitmap, const UiRect& src) {
  // A rectangle lying wholly outside ends with right <= left or bottom <= top, which Empty treats
  // as nothing to draw. For example, src {-5, 0, 20, 10} on a 16x16 bitmap becomes {0, 0, 16, 10}.
  UiRect r{std::max(src.left, 0), std::max(src.top, 0), std::min(src.right, bitmap.width()),
           std::min(src.bottom, bitmap.height())};
  return r;
}

bool Empty(const UiRect& r) {
  return r.width() <= 0 || r.height() <= 0;
}

void PaintScaled(cairo_t* cr,
                 cairo_surface_t* source,
                 const UiRect& src,
                 const UiRect& dst,
                 double alpha,
                 cairo_filter_t filter) {
  // The sub-surface view makes the pad extend repeat src's own edge pixels instead of sampling the
  // rest of the bitmap.
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(source, src.left, src.top, src.width(), src.height());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filter);
  cairo_matrix_t matrix;
  // The translate is applied before the scale, so a destination point x samples pattern x' = (x -
  // dst.left) * src.width / dst.width. For example, src 10 wide into dst 20 wide at left 100
  // samples x' = (130 - 100) * 0.5 = 5 for x = 130.
  cairo_matrix_init_scale(&matrix, static_cast<double>(src.width()) / dst.width(),
                          static_cast<double>(src.height()) / dst.height());
  cairo_matrix_translate(&matrix, -dst.left, -dst.top);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_save(cr);
  // Without this clip the padded pattern would cover the whole context.
  cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_clip(cr);
  cairo_set_source(cr, pattern);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
}

}  // namespace

void BlendPart(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& src, const UiRect& dst, int alpha) {
  const UiRect s = ClampToBitmap(bitmap, src);
  // A null context, an empty clamped source or destination, or alpha of zero or less draws
  // nothing; alpha above 255 acts as 255.
  if (!cr || Empty(s) || Empty(dst) || alpha <= 0) {
    return;
  }
  cairo_surface_flush(bitmap.surface());
  // An equal size is a one-to-one copy, where nearest sampling gives exact pixels; scaled copies
  // are smoothed.
  const bool unscaled = s.width() == dst.width() && s.height() == dst.height();
  PaintScaled(cr, bitmap.surface(), s, dst, std::min(alpha, 255) / 255.0,
              unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
}

void KeyedCopy(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& src, const UiRect& dst) {
  const UiRect s = ClampToBitmap(bitmap, src);
  if (!cr || Empty(s) || Empty(dst)) {
    return;
  }
  // A keyed copy ignores the image's alpha: every pixel is copied opaque except the key colour.
  cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width(), s.height());
  cairo_surface_flush(bitmap.surface());
  const unsigned char* in = cairo_image_surface_get_data(bitmap.surface());
  const int in_stride = cairo_image_surface_get_stride(bitmap.surface());
  unsigned char* out = cairo_image_surface_get_data(keyed);
  const int out_stride = cairo_image_surface_get_stride(keyed);
  // Rows are read from the bitmap offset by s.top and s.left, and written to the new surface
  // starting at its own origin.
  for (int y = 0; y < s.height(); ++y) {
    const auto* src_row =
        reinterpret_cast<const std::uint32_t*>(in + static_cast<ptrdiff_t>(y + s.top) * in_stride);
    auto* dst_row = reinterpret_cast<std::uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_stride);
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = src_row[x + s.left];
      const std::uint32_t a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a != 0 && a != 255) {  // undo the premultiplication to compare with the key
        // For example, premultiplied a = 128, r = 128, g = 0, b = 128 gives r = b = 128 * 255 /
        // 128 = 255, so half-transparent magenta still matches the key.
        r = std::min<std::uint32_t>(255, r * 255 / a);
        g = std::min<std::uint32_t>(255, g * 255 / a);
        b = std::min<std::uint32_t>(255, b * 255 / a);
      }
      const bool key = r == 0xFF && g == 0x00 && b == 0xFF;
      // Key pixels become fully transparent; the rest get alpha 255 with the recovered straight
      // colour, which is also a valid premultiplied value at full alpha.
      dst_row[x] = key ? 0u : (0xFF000000u | (r << 16) | (g << 8) | b);
    }
  }
  // Tells cairo the pixel memory was written directly, so it does not rely on any cached state of
  // the surface.
  cairo_surface_mark_dirty(keyed);
  // Nearest sampling keeps the key's edge sharp: no half-magenta fringe around the shape.
  PaintScaled(cr, keyed, UiRect{0, 0, s.width(), s.height()}, dst, 1.0, CAIRO_FILTER_NEAREST);
  cairo_surface_destroy(keyed);
}

void Tile(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& dst) {
  if (!cr || Empty(dst) || bitmap.width() <= 0 || bitmap.height() <= 0) {
    return;
  }
  cairo_surface_flush(bitmap.surface());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmap.surface());
  // Repeat extend plus the translate puts the bitmap's origin at dst's top-left, without scaling.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t matrix;
  cairo_matrix_init_translate(&matrix, -dst.left, -dst.top);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_save(cr);
  cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_clip(cr);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

}  // namespace ui_internal
