#include "ui_framework/internal/gif_frames.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "ui_framework/gdi_resource.h"
#include "ui_framework/internal/pixbuf_surface.h"

namespace ui_internal {
namespace {

// A GIF with more frames than this is cut off; no skin animation comes near it.
constexpr size_t kFrameLimit = 1000;
// Every decoded frame is a full picture of the GIF's logical screen (4 bytes a pixel); the frames
// of one file together may take at most this much, so that one large image cannot take gigabytes.
// A file whose single frame is larger is not decoded at all; a longer one is cut off.
constexpr std::uint64_t kDecodedBytesLimit = std::uint64_t{64} << 20;

// The frame delays in hundredths of a second, one per image of the file, read from the GIF's
// blocks (graphic control extensions). The decoder composes frames; this gives their number and
// the delays exactly as the file stores them. Empty for a file that is not a GIF or is cut short.
std::vector<int> ReadGifDelays(const std::vector<std::uint8_t>& b) {
  std::vector<int> delays;
  size_t p = 13;  // header (6) and logical screen descriptor (7)
  if (b.size() < p || b[0] != 'G' || b[1] != 'I' || b[2] != 'F') {
    return {};
  }
  if (b[10] & 0x80) {
    p += size_t{3} << ((b[10] & 0x07) + 1);  // global colour table
  }
  auto skip_sub_blocks = [&]() -> bool {
    while (p < b.size()) {
      const size_t size = b[p++];
      if (size == 0) {
        return true;
      }
      p += size;
    }
    return false;
  };
  int pending_delay = 0;
  while (p < b.size() && delays.size() < kFrameLimit) {
    const std::uint8_t block = b[p++];
    if (block == 0x3B) {  // trailer
      break;
    }
    if (block == 0x21) {  // extension
      if (p >= b.size())
        return {};
      const std::uint8_t label = b[p++];
      if (label == 0xF9 && p + 5 <= b.size() && b[p] == 4) {
        pending_delay = b[p + 2] | (b[p + 3] << 8);
      }
      if (!skip_sub_blocks())
        return delays;
    } else if (block == 0x2C) {  // image descriptor
      if (p + 9 > b.size())
        return delays;
      const std::uint8_t packed = b[p + 8];
      p += 9;
      if (packed & 0x80) {
        p += size_t{3} << ((packed & 0x07) + 1);  // local colour table
      }
      ++p;  // LZW minimum code size
      if (!skip_sub_blocks())
        return delays;
      delays.push_back(pending_delay);
      pending_delay = 0;
    } else {
      break;  // not a GIF block: stop at what was read
    }
  }
  return delays;
}

}  // namespace

GifFrames DecodeGifFile(const std::wstring& path) {
  GifFrames result;
  if (path.empty()) {
    return result;
  }
  const std::string host = CGDIResource::HostPathOf(path);
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    return result;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::vector<int> delays = ReadGifDelays(bytes);
  if (delays.empty()) {
    return result;
  }
  // The logical screen's width and height (little-endian) follow the six-byte header.
  const std::uint64_t frame_bytes =
      std::uint64_t{4} * (bytes[6] | (bytes[7] << 8)) * (bytes[8] | (bytes[9] << 8));
  if (frame_bytes == 0 || frame_bytes > kDecodedBytesLimit) {
    return result;
  }
  delays.resize(std::min<std::uint64_t>(delays.size(), kDecodedBytesLimit / frame_bytes));
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("gif", nullptr);
  if (!loader) {
    return result;
  }
  bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbufAnimation* animation = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
  if (!animation) {
    g_object_unref(loader);
    return result;
  }
  // Step the decoder's iterator through exactly one loop, by the delay it honours for each frame,
  // and copy each composed frame (the decoder may reuse one buffer for all of them).
  // The iterator's clock is the GLib time value; gdk-pixbuf offers no other form of it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
  for (size_t i = 0; i < delays.size(); ++i) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    cairo_surface_t* surface = pixbuf ? SurfaceFromPixbuf(pixbuf) : nullptr;
    if (!surface) {
      break;
    }
    result.frames.push_back(std::make_unique<CGdiBitmap>(surface));
    result.delays_cs.push_back(delays[i]);
    const int delay_ms = gdk_pixbuf_animation_iter_get_delay_time(iter);
    if (delay_ms < 0) {
      break;  // a still image
    }
    const glong step_us = static_cast<glong>(delay_ms > 0 ? delay_ms : 1) * 1000;
    time.tv_usec += step_us;
    time.tv_sec += time.tv_usec / 1000000;
    time.tv_usec %= 1000000;
    gdk_pixbuf_animation_iter_advance(iter, &time);
  }
  g_object_unref(iter);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(loader);
  return result;
}

}  // namespace ui_internal
