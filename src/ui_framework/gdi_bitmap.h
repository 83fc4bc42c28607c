// A decoded skin image: a 32-bit premultiplied ARGB Cairo image surface, the stand-in for a native
// bitmap with per-pixel alpha. Drawing code asks it for its pixel size and paints from its surface.
//
// Thread: user-interface thread. Bitmaps loaded through CGDIResource live in its cache until the
// process ends; callers hold plain pointers and never delete them.
#ifndef UI_FRAMEWORK_GDI_BITMAP_H_
#define UI_FRAMEWORK_GDI_BITMAP_H_

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CGdiBitmap {
 public:
  // Decodes PNG bytes (alpha kept per pixel). Null when the bytes are not a decodable PNG.
  static std::unique_ptr<CGdiBitmap> DecodePng(std::span<const std::uint8_t> bytes);
  // Decodes any image format the image loader knows (PNG, GIF's first frame, ICO, BMP, JPEG) from
  // bytes or from a host file. Null on failure.
  static std::unique_ptr<CGdiBitmap> DecodeAny(std::span<const std::uint8_t> bytes);
  static std::unique_ptr<CGdiBitmap> DecodeHostFile(const std::string& host_path);

  // Takes over one reference to an image surface in ARGB32 format.
  explicit CGdiBitmap(cairo_surface_t* surface);
  ~CGdiBitmap();
  CGdiBitmap(const CGdiBitmap&) = delete;
  CGdiBitmap& operator=(const CGdiBitmap&) = delete;

  int width() const;
  int height() const;
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

#endif  // UI_FRAMEWORK_GDI_BITMAP_H_
