// Small value types shared by the drawing resources, the layouts and the controls: the colour value
// of the layouts (Windows COLORREF order) and the rectangle as four edges.
//
// Thread: any (plain values).
#ifndef UI_FRAMEWORK_UI_TYPES_H_
#define UI_FRAMEWORK_UI_TYPES_H_

#include <cstdint>

// A colour as the layouts write it: 0x00BBGGRR (red in the low byte).
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}
constexpr std::uint8_t ColorRed(ColorRef c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t ColorGreen(ColorRef c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t ColorBlue(ColorRef c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// The colour the alpha-blending text and shape operations use: 0xAARRGGBB with alpha 254. The
// layered surfaces keep that alpha, so a drawn pixel is never taken for a fully opaque one.
constexpr std::uint32_t ToPlusArgb(ColorRef c) {
  return 0xFE000000u | (static_cast<std::uint32_t>(ColorRed(c)) << 16) |
         (static_cast<std::uint32_t>(ColorGreen(c)) << 8) | ColorBlue(c);
}

// A rectangle as edges; right and bottom are exclusive when it is filled, like a Windows RECT.
struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  static constexpr UiRect FromXywh(int x, int y, int w, int h) { return UiRect{x, y, x + w, y + h}; }
  friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

// Text format bits of the text operations, with the values of the Windows text-drawing flags.
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtBottom = 0x8;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

#endif  // UI_FRAMEWORK_UI_TYPES_H_
