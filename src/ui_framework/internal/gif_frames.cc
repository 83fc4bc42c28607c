#include "ui_framework/internal/gif_frames.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "ui_framework/gdi_resource.h"
#include "ui_framework/internal/pixbuf_surface.h"

namespace ui_internal {
namespace {

// A GIF with more frames than this is cut off; no skin animation comes near it.
constexpr int kFrameLimit = 1000;

}  // namespace

GifFrames DecodeGifFile(const std::wstring& path) {
  GifFrames result;
  if (path.empty()) {
    return result;
  }
  const std::string host = CGDIResource::HostPathOf(path);
  GdkPixbufAnimation* animation = gdk_pixbuf_animation_new_from_file(host.c_str(), nullptr);
  if (!animation) {
    return result;
  }
  // The iterator's clock is the GLib time value; gdk-pixbuf offers no other form of it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
  const GdkPixbuf* first = nullptr;
  for (int i = 0; i < kFrameLimit; ++i) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    if (!pixbuf || (i > 0 && pixbuf == first)) {
      break;
    }
    if (i == 0) {
      first = pixbuf;
    }
    cairo_surface_t* surface = SurfaceFromPixbuf(pixbuf);
    if (!surface) {
      break;
    }
    result.frames.push_back(std::make_unique<CGdiBitmap>(surface));
    const int delay_ms = gdk_pixbuf_animation_iter_get_delay_time(iter);
    result.delays_cs.push_back(delay_ms > 0 ? delay_ms / 10 : 0);
    if (delay_ms < 0) {
      break;  // a still image: one frame shown for ever
    }
    // Step exactly one frame's delay (at least 1 ms so the iterator always moves on).
    const glong step_us = static_cast<glong>(delay_ms > 0 ? delay_ms : 1) * 1000;
    time.tv_usec += step_us;
    time.tv_sec += time.tv_usec / 1000000;
    time.tv_usec %= 1000000;
    if (!gdk_pixbuf_animation_iter_advance(iter, &time)) {
      break;
    }
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(iter);
  g_object_unref(animation);
  return result;
}

}  // namespace ui_internal
