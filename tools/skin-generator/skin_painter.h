// Drawing helpers of the skin generator: the palette of the skin and the shapes its images are
// made of (rounded rectangles, gradients, glyphs, text), on Cairo.
#ifndef TOOLS_SKIN_GENERATOR_SKIN_PAINTER_H_
#define TOOLS_SKIN_GENERATOR_SKIN_PAINTER_H_

#include <cairo.h>

#include <cstdint>
#include <string>

namespace skin {

// One colour as 0xRRGGBB plus an opacity.
struct Rgb {
  std::uint32_t hex;
  double alpha = 1.0;
};

// The palette: a dark navy ground, one azure accent, cool greys for lines and secondary text.
inline constexpr Rgb kGround{0x0F1944};
inline constexpr Rgb kGroundLight{0x16235A};
inline constexpr Rgb kGroundDeep{0x0A1136};
inline constexpr Rgb kCaption{0x152160};
inline constexpr Rgb kLine{0x2C3C7C};
inline constexpr Rgb kLineSoft{0x23316A};
inline constexpr Rgb kAccent{0x3D7BFF};
inline constexpr Rgb kAccentHover{0x5A90FF};
inline constexpr Rgb kAccentDown{0x2A62D6};
inline constexpr Rgb kAccentCyan{0x35C8F0};
inline constexpr Rgb kDisabled{0x283260};
inline constexpr Rgb kMuted{0x8D9BCB};
inline constexpr Rgb kWhite{0xFFFFFF};
inline constexpr Rgb kDanger{0xE5484D};

void SetColour(cairo_t* cr, Rgb c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills a rounded rectangle with a vertical gradient from `top` to `bottom`.
void FillRoundedGradient(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom);
// A 1-pixel outline on the pixel grid just inside the rectangle.
void OutlineRounded(cairo_t* cr, double x, double y, double w, double h, double r, Rgb colour);
// Centred text in a sans-serif face of the given pixel size and weight.
void CentredText(cairo_t* cr,
                 const std::string& utf8,
                 double cx,
                 double cy,
                 double px,
                 bool bold,
                 Rgb colour);
void LeftText(cairo_t* cr, const std::string& utf8, double x, double y, double px, bool bold, Rgb colour);

// A canvas of the image's size; Save writes it as <dir>/<name>.png and reports success.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  bool Save(const std::string& dir, const std::string& name) const;

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace skin

#endif  // TOOLS_SKIN_GENERATOR_SKIN_PAINTER_H_
