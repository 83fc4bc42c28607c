/*
 * Copies each pixel of an 8-bit RGB or RGBA gdk-pixbuf into a new ARGB32 Cairo surface,
 * multiplying each colour channel by alpha on the way. Three-channel images get alpha 255.
 */
#include "ui_framework/internal/pixbuf_surface.h"

#include <cstdint>

namespace ui_internal {

cairo_surface_t* SurfaceFromPixbuf(const GdkPixbuf* pixbuf) {
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4)) {
    return nullptr;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int in_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* in = gdk_pixbuf_read_pixels(pixbuf);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Creation fails for sizes cairo cannot hold; the error surface is released and null is
  // returned.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Flushing before writing the pixel memory directly keeps cairo's pending work from overwriting
  // it.
  cairo_surface_flush(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  const int out_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const guint8* src = in + static_cast<ptrdiff_t>(y) * in_stride;
    auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = channels == 4 ? src[3] : 255;
      // The +127 rounds to nearest: r = 200 and a = 128 gives (25600 + 127) / 255 = 100.
      const std::uint32_t r = (src[0] * a + 127) / 255;
      const std::uint32_t g = (src[1] * a + 127) / 255;
      const std::uint32_t b = (src[2] * a + 127) / 255;
      // Written as one native 32-bit word, which is how cairo's ARGB32 format lays out a pixel on
      // either byte order.
      dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
      src += channels;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace ui_internal
