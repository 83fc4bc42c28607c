// Decoding every frame of an animated GIF (through gdk-pixbuf) into bitmaps, with each frame's
// delay in hundredths of a second as the GIF stores it.
#ifndef UI_FRAMEWORK_INTERNAL_GIF_FRAMES_H_
#define UI_FRAMEWORK_INTERNAL_GIF_FRAMES_H_

#include <memory>
#include <string>
#include <vector>

#include "ui_framework/gdi_bitmap.h"

namespace ui_internal {

struct GifFrames {
  std::vector<std::unique_ptr<CGdiBitmap>> frames;
  std::vector<int> delays_cs;
};

// Empty when the file cannot be read or decoded.
GifFrames DecodeGifFile(const std::wstring& path);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_GIF_FRAMES_H_
