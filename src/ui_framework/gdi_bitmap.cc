/*
 * Turns image bytes or host files into CGdiBitmap objects that each own one ARGB32 Cairo image
 * surface. PNG bytes are read by Cairo through a callback that copies out of an in-memory span.
 * Other formats, and all host files, go through a GdkPixbuf loader and a helper that converts the
 * pixbuf to a surface. Each bitmap destroys its surface reference when it is deleted.
 */
#include "ui_framework/gdi_bitmap.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "ui_framework/internal/pixbuf_surface.h"

namespace {

// Read cursor over the caller's bytes. The span must outlive the decode, which happens within
// DecodePng.
struct PngReader {
  std::span<const std::uint8_t> bytes;
  size_t offset = 0;
};

cairo_status_t ReadPngChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // offset never passes size, so the subtraction cannot wrap. A request longer than what is left
  // fails the read, and a truncated image fails to decode instead of being read past its end.
  if (reader->bytes.size() - reader->offset < length) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// Compared with the first eight input bytes before Cairo is called.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Cairo hands back RGB24 for PNGs without alpha; the drawing code relies on ARGB32 throughout.
cairo_surface_t* ToArgb32(cairo_surface_t* in) {
  // The input reference is consumed either way: it is returned as is, or destroyed after its
  // pixels are painted into the new surface.
  if (cairo_image_surface_get_format(in) == CAIRO_FORMAT_ARGB32) {
    return in;
  }
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(in),
                                                    cairo_image_surface_get_height(in));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, in, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(in);
  return out;
}

}  // namespace

std::unique_ptr<CGdiBitmap> CGdiBitmap::DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
    return nullptr;
  }
  PngReader reader{bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPngChunk, &reader);
  // Cairo returns an error surface rather than null on failure, and that surface still has to be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_unique<CGdiBitmap>(ToArgb32(surface));
}

std::unique_ptr<CGdiBitmap> CGdiBitmap::DecodeAny(std::span<const std::uint8_t> bytes) {
  // PNG is tried first so PNGs keep Cairo's decoder; anything else falls through to the pixbuf
  // loader.
  if (auto png = DecodePng(bytes)) {
    return png;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // close is called even after a failed write so the loader is finished either way. Both calls
  // must succeed.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  cairo_surface_t* surface = nullptr;
  if (ok) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
      surface = ui_internal::SurfaceFromPixbuf(pixbuf);
    }
  }
  // The pixbuf belongs to the loader and goes away with it, after it has been converted.
  g_object_unref(loader);
  return surface ? std::make_unique<CGdiBitmap>(surface) : nullptr;
}

std::unique_ptr<CGdiBitmap> CGdiBitmap::DecodeHostFile(const std::string& host_path) {
  if (host_path.empty()) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(host_path.c_str(), nullptr);
  if (!pixbuf) {
    return nullptr;
  }
  cairo_surface_t* surface = ui_internal::SurfaceFromPixbuf(pixbuf);
  // This pixbuf was created here, so its reference is dropped once the surface exists.
  g_object_unref(pixbuf);
  return surface ? std::make_unique<CGdiBitmap>(surface) : nullptr;
}

CGdiBitmap::CGdiBitmap(cairo_surface_t* surface) : surface_(surface) {}

CGdiBitmap::~CGdiBitmap() {
  cairo_surface_destroy(surface_);
}

int CGdiBitmap::width() const {
  return cairo_image_surface_get_width(surface_);
}

int CGdiBitmap::height() const {
  return cairo_image_surface_get_height(surface_);
}
