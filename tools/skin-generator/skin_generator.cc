// corvane-skin-generator <output folder>
//
// Draws the installer's 22 skin images as PNG files named after their resources. State strips hold
// their frames side by side (normal, hover, pressed, disabled); window frames are 100 x 100 images
// that the windows draw as nine-part grids. Exit status 0 when every image was written.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "skin_painter.h"

namespace {

using skin::Canvas;
using skin::Rgb;

// Chooses how ButtonStrip paints each frame: kPrimary as a vertical gradient with a light top
// edge, kSecondary as a flat fill with a coloured outline.
enum class ButtonStyle { kPrimary, kSecondary };

// Four frames of a push button: normal, hover, pressed, disabled.
void ButtonStrip(cairo_t* cr, int fw, int h, double radius, ButtonStyle style) {
  // Frame i starts at x = i * fw: with fw 320, DLG_BTN_INSTALL's frames sit at 0, 320, 640 and 960
  // of its 1280 pixels.
  for (int i = 0; i < 4; ++i) {
    const double x = i * fw;
    if (style == ButtonStyle::kPrimary) {
      // Indexed by frame (normal, hover, pressed, disabled); the disabled entry is the same at top
      // and bottom, so that frame is flat and gets a soft outline instead of the light edge.
      const Rgb top[4] = {{0x4C86FF}, {0x6A9BFF}, {0x2C64DA}, skin::kDisabled};
      const Rgb bottom[4] = {{0x3270F0}, {0x4F88FF}, {0x2456C2}, skin::kDisabled};
      skin::FillRoundedGradient(cr, x, 0, fw, h, radius, top[i], bottom[i]);
      if (i != 3) {
        // A one-pixel light edge on top gives the button a little depth.
        cairo_save(cr);
        skin::RoundedRect(cr, x, 0, fw, h, radius);
        // The clip keeps the edge inside the rounded shape, and the edge is also inset by the
        // radius so it stays off the corners.
        cairo_clip(cr);
        // The pressed frame gets a fainter edge (0.06 against 0.18) so it looks pushed in.
        skin::SetColour(cr, Rgb{0xFFFFFF, i == 2 ? 0.06 : 0.18});
        cairo_rectangle(cr, x + radius, 0, fw - 2 * radius, 1);
        cairo_fill(cr);
        cairo_restore(cr);
      } else {
        skin::OutlineRounded(cr, x, 0, fw, h, radius, skin::kLineSoft);
      }
    } else {
      // Secondary frames differ only in colour: a dark fill, then a 1-pixel outline, where hover
      // uses the accent.
      const Rgb fill[4] = {{0x16235A}, {0x1D2C6C}, {0x121C4C}, {0x121A44}};
      const Rgb line[4] = {{0x3A4B8E}, skin::kAccent, {0x2A62D6}, {0x253263}};
      skin::RoundedRect(cr, x, 0, fw, h, radius);
      skin::SetColour(cr, fill[i]);
      cairo_fill(cr);
      skin::OutlineRounded(cr, x, 0, fw, h, radius, line[i]);
    }
  }
}

// Four frames of a square caption button with a glyph drawn by `glyph` around (cx, cy).
void GlyphStrip(cairo_t* cr,
                int fw,
                int h,
                bool danger_hover,
                const std::function<void(cairo_t*, double cx, double cy)>& glyph) {
  for (int i = 0; i < 4; ++i) {
    const double x = i * fw;
    // Only hover (1) and pressed (2) get a background; normal and disabled show the glyph on a
    // transparent frame.
    if (i == 1 || i == 2) {
      // With danger_hover, hover is the danger red and pressed a darker red; otherwise both are
      // translucent white, pressed at half the opacity.
      Rgb back = danger_hover ? skin::kDanger : Rgb{0xFFFFFF, 0.12};
      if (i == 2) {
        back = danger_hover ? Rgb{0xC23A3F} : Rgb{0xFFFFFF, 0.06};
      }
      // Inset by 6 on every side: a 40-pixel frame gets a 28 x 28 square with 6-pixel corners.
      skin::RoundedRect(cr, x + 6, 6, fw - 12, h - 12, 6);
      skin::SetColour(cr, back);
      cairo_fill(cr);
    }
    const Rgb ink[4] = {{0xD5DDF5}, skin::kWhite, {0xC0C8E6}, {0x5A6696}};
    skin::SetColour(cr, ink[i]);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The glyph is centred in its frame: with fw 40, frame 2 centres at (100, 20).
    glyph(cr, x + fw / 2.0, h / 2.0);
  }
}

void Chevrons(cairo_t* cr, bool down) {
  const Rgb ink[4] = {skin::kMuted, skin::kWhite, skin::kAccent, {0x4A5685}};
  for (int i = 0; i < 4; ++i) {
    // Frames are a fixed 16 pixels wide, so the chevrons centre at x = 8, 24, 40 and 56 of the
    // 64-pixel image.
    const double cx = i * 16 + 8;
    const double cy = 8;
    // Down (d = 1) runs from (cx - 4, 6) through (cx, 10) to (cx + 4, 6), pointing down; up
    // mirrors it about y = 8.
    const double d = down ? 1 : -1;
    skin::SetColour(cr, ink[i]);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - 4, cy - 2 * d);
    cairo_line_to(cr, cx, cy + 2 * d);
    cairo_line_to(cr, cx + 4, cy - 2 * d);
    cairo_stroke(cr);
  }
}

void CheckBox(cairo_t* cr) {
  // unchecked, hover, checked
  skin::RoundedRect(cr, 1, 1, 14, 14, 3);
  skin::SetColour(cr, skin::kGroundDeep);
  cairo_fill(cr);
  skin::OutlineRounded(cr, 1, 1, 14, 14, 3, Rgb{0x6B7AB8});

  skin::RoundedRect(cr, 17, 1, 14, 14, 3);
  skin::SetColour(cr, Rgb{0x1D2C6C});
  cairo_fill(cr);
  skin::OutlineRounded(cr, 17, 1, 14, 14, 3, skin::kAccent);

  skin::RoundedRect(cr, 33, 1, 14, 14, 3);
  skin::SetColour(cr, skin::kAccent);
  cairo_fill(cr);
  skin::SetColour(cr, skin::kWhite);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 36.5, 8.2);
  cairo_line_to(cr, 39.3, 11);
  cairo_line_to(cr, 44, 5.2);
  cairo_stroke(cr);
}

// A rounded window frame; with a caption band when caption > 0.
void WindowFrame(cairo_t* cr, int caption) {
  const double r = 8;
  // The fill covers the whole image with 8-pixel corners, lighter ground at the top.
  skin::FillRoundedGradient(cr, 0, 0, 100, 100, r, skin::kGroundLight, skin::kGround);
  if (caption > 0) {
    cairo_save(cr);
    skin::RoundedRect(cr, 0, 0, 100, 100, r);
    // The clip makes the caption band follow the rounded top corners; its last row is a separator,
    // so POPLOG's caption of 41 gives a band over rows 0 to 40 with the line on row 40.
    cairo_clip(cr);
    skin::SetColour(cr, skin::kCaption);
    cairo_rectangle(cr, 0, 0, 100, caption);
    cairo_fill(cr);
    skin::SetColour(cr, skin::kLineSoft);
    cairo_rectangle(cr, 0, caption - 1, 100, 1);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The outline is drawn last so it lies over the band's edges.
  skin::OutlineRounded(cr, 0, 0, 100, 100, r, skin::kLine);
}

void Logo(cairo_t* cr, double size) {
  // Corner radius is 0.26 of the size: 7.28 pixels for the 28-pixel APPLOGO, 5.2 for the 20-pixel
  // POP_LOGO.
  const double r = size * 0.26;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, size, size);
  cairo_pattern_add_color_stop_rgb(g, 0, 0x35 / 255.0, 0xC8 / 255.0, 0xF0 / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, 0x3D / 255.0, 0x5B / 255.0, 0xFF / 255.0);
  skin::RoundedRect(cr, 0, 0, size, size, r);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A "C" made of an open ring with a dot: the product mark.
  skin::SetColour(cr, skin::kWhite);
  cairo_set_line_width(cr, size * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Cairo's angles run clockwise with y down, so this arc leaves its opening on the right; the
  // stroke clears the path, so the dot's arc starts without a joining line.
  cairo_arc(cr, size / 2, size / 2, size * 0.26, M_PI * 0.28, M_PI * 1.72);
  cairo_stroke(cr);
  cairo_arc(cr, size * 0.66, size / 2, size * 0.075, 0, 2 * M_PI);
  cairo_fill(cr);
}

void SoftCircle(cairo_t* cr, double cx, double cy, double radius, Rgb colour) {
  // Opacity falls from the colour's own alpha at the centre to none at the radius, giving a glow
  // with no hard edge.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  const double rr = ((colour.hex >> 16) & 0xFF) / 255.0, gg = ((colour.hex >> 8) & 0xFF) / 255.0,
               bb = (colour.hex & 0xFF) / 255.0;
  cairo_pattern_add_color_stop_rgba(g, 0, rr, gg, bb, colour.alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, rr, gg, bb, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A phone outline with app tiles, the product's subject, at (x, y).
void Device(cairo_t* cr, double x, double y, double w, double h, Rgb tint, int variant) {
  skin::RoundedRect(cr, x, y, w, h, 16);
  skin::SetColour(cr, Rgb{0x0A1136, 0.85});
  cairo_fill(cr);
  skin::OutlineRounded(cr, x, y, w, h, 16, Rgb{0x8FA6FF, 0.55});
  // The screen is inset 9 pixels at the sides and 22 at top and bottom of the body.
  const double sx = x + 9, sy = y + 22, sw = w - 18, sh = h - 44;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, sy, 0, sy + sh);
  cairo_pattern_add_color_stop_rgba(g, 0, ((tint.hex >> 16) & 0xFF) / 255.0, ((tint.hex >> 8) & 0xFF) / 255.0,
                                    (tint.hex & 0xFF) / 255.0, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.06, 0.10, 0.27, 0.9);
  skin::RoundedRect(cr, sx, sy, sw, sh, 6);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Four tiles with five 7-pixel gaps fill the screen width: the banners' 112-pixel device has a
  // 94-pixel screen, so tiles are (94 - 35) / 4 = 14.75.
  const double tile = (sw - 5 * 7) / 4;
  for (int row = 0; row < 3 + (variant % 2); ++row) {
    for (int col = 0; col < 4; ++col) {
      const double tx = sx + 7 + col * (tile + 7);
      const double ty = sy + 10 + row * (tile + 9);
      skin::RoundedRect(cr, tx, ty, tile, tile, 4);
      // Odd variants get a fourth row; opacity cycles 0.35, 0.5, 0.65 with row + col + variant,
      // and colours alternate white and tint like a checkerboard.
      const double a = 0.35 + 0.15 * ((row + col + variant) % 3);
      skin::SetColour(cr, Rgb{(row + col) % 2 ? 0xFFFFFFu : tint.hex, a});
      cairo_fill(cr);
    }
  }
  skin::RoundedRect(cr, x + w / 2 - 14, y + h - 13, 28, 4, 2);
  skin::SetColour(cr, Rgb{0xFFFFFF, 0.5});
  cairo_fill(cr);
}

void Banner(cairo_t* cr, Rgb from, Rgb to, Rgb glow, int variant) {
  const int w = 640, h = 256;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  auto stop = [&](double at, Rgb c) {
    cairo_pattern_add_color_stop_rgb(g, at, ((c.hex >> 16) & 0xFF) / 255.0, ((c.hex >> 8) & 0xFF) / 255.0,
                                     (c.hex & 0xFF) / 255.0);
  };
  stop(0, from);
  stop(1, to);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // The main glow moves 20 pixels right per variant, so the four banners differ in more than
  // colour.
  SoftCircle(cr, 470 + variant * 20, 90, 230, Rgb{glow.hex, 0.45});
  SoftCircle(cr, 90, 250, 180, Rgb{0x3D7BFF, 0.25});
  // Fine diagonal lines for texture.
  cairo_set_line_width(cr, 1.0);
  // Each line rises at 45 degrees from (i, h) to (i + h, 0), 26 pixels apart; starting at -h lets
  // lines that begin left of the image still cross it, and the 0.5 keeps them sharp.
  for (int i = -h; i < w; i += 26) {
    skin::SetColour(cr, Rgb{0xFFFFFF, 0.035});
    cairo_move_to(cr, i + 0.5, h);
    cairo_line_to(cr, i + h + 0.5, 0);
    cairo_stroke(cr);
  }
  // Rings behind the device.
  for (int k = 0; k < 3; ++k) {
    // Rings of radius 70, 104 and 138 fade from 0.08 to 0.04 opacity outward.
    skin::SetColour(cr, Rgb{0xFFFFFF, 0.08 - k * 0.02});
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, 500, 150, 70 + k * 34, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  // The 112-pixel device at x 445 centres at 501, about on the rings' centre; odd variants sit 6
  // pixels lower.
  Device(cr, 445, 52 + (variant % 2) * 6, 112, 196, glow, variant);

  // The product name and an accent rule.
  skin::LeftText(cr, "Corvane", 44, 92, 44, true, skin::kWhite);
  skin::RoundedRect(cr, 46, 150, 56, 4, 2);
  skin::SetColour(cr, skin::kAccentCyan);
  cairo_fill(cr);
  // Dots of the variant: which of the four banners this is.
  for (int i = 0; i < 4; ++i) {
    // The current variant's dot is 12 wide and opaque, the others 6 wide and faded, each 16 pixels
    // apart.
    skin::RoundedRect(cr, 46 + i * 16, 170, i == variant ? 12 : 6, 6, 3);
    skin::SetColour(cr, i == variant ? skin::kWhite : Rgb{0xFFFFFF, 0.35});
    cairo_fill(cr);
  }
  // Darken the top band where the caption buttons and the title sit.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 60);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.02, 0.04, 0.14, 0.55);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.02, 0.04, 0.14, 0.0);
  cairo_rectangle(cr, 0, 0, w, 60);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
}

// One output image: name is also the PNG's file name, and draw paints onto a fresh canvas of width
// x height.
struct Image {
  const char* name;
  int width;
  int height;
  std::function<void(cairo_t*)> draw;
};

// Each strip's width must be four times the frame width its drawing uses (1280 = 4 x 320, 384 = 4
// x 96, 160 = 4 x 40), or frames are cut off or leave blank space.
std::vector<Image> Images() {
  return {
      {"ABOUTDIALOG", 100, 100, [](cairo_t* cr) { WindowFrame(cr, 0); }},
      {"POPLOG", 100, 100, [](cairo_t* cr) { WindowFrame(cr, 41); }},
      {"INSTALL_BACKUP", 100, 100,
       [](cairo_t* cr) {
         skin::RoundedRect(cr, 0, 0, 100, 100, 8);
         skin::SetColour(cr, skin::kGroundDeep);
         cairo_fill(cr);
         skin::OutlineRounded(cr, 0, 0, 100, 100, 8, skin::kLineSoft);
       }},
      {"APP", 640, 256, [](cairo_t* cr) { Banner(cr, {0x14205E}, {0x2B1B6E}, {0x4A6BFF}, 0); }},
      {"APP1", 640, 256, [](cairo_t* cr) { Banner(cr, {0x0E2450}, {0x0D4A6A}, {0x35C8F0}, 1); }},
      {"APP2", 640, 256, [](cairo_t* cr) { Banner(cr, {0x1A1A5C}, {0x4A1E6E}, {0xB25CFF}, 2); }},
      {"APP3", 640, 256, [](cairo_t* cr) { Banner(cr, {0x112056}, {0x1D3F86}, {0x3D7BFF}, 3); }},
      {"APPLOGO", 28, 28, [](cairo_t* cr) { Logo(cr, 28); }},
      {"POP_LOGO", 20, 20, [](cairo_t* cr) { Logo(cr, 20); }},
      {"CHECKBOX", 48, 16, CheckBox},
      {"DLG_BTN_INSTALL", 1280, 40, [](cairo_t* cr) { ButtonStrip(cr, 320, 40, 6, ButtonStyle::kPrimary); }},
      {"DLG_BTN_PRIMARY", 384, 32, [](cairo_t* cr) { ButtonStrip(cr, 96, 32, 3, ButtonStyle::kPrimary); }},
      {"DLG_BTN_NORMAL", 384, 32, [](cairo_t* cr) { ButtonStrip(cr, 96, 32, 3, ButtonStyle::kSecondary); }},
      {"TABUPDATE", 384, 32, [](cairo_t* cr) { ButtonStrip(cr, 96, 32, 3, ButtonStyle::kSecondary); }},
      {"DLG_BTN_BROWSE", 384, 32, [](cairo_t* cr) { ButtonStrip(cr, 96, 32, 4, ButtonStyle::kSecondary); }},
      {"DLG_BTN_MIN", 160, 40,
       [](cairo_t* cr) {
         GlyphStrip(cr, 40, 40, false, [](cairo_t* c, double cx, double cy) {
           cairo_move_to(c, cx - 6, cy + 0.5);
           cairo_line_to(c, cx + 6, cy + 0.5);
           cairo_stroke(c);
         });
       }},
      {"POPDLG_BTN_CLOSE", 160, 40,
       [](cairo_t* cr) {
         GlyphStrip(cr, 40, 40, true, [](cairo_t* c, double cx, double cy) {
           // Both diagonals of an 11 x 11 cross are separate subpaths, stroked together.
           cairo_move_to(c, cx - 5.5, cy - 5.5);
           cairo_line_to(c, cx + 5.5, cy + 5.5);
           cairo_move_to(c, cx + 5.5, cy - 5.5);
           cairo_line_to(c, cx - 5.5, cy + 5.5);
           cairo_stroke(c);
         });
       }},
      {"DLG_INPUT", 328, 32,
       [](cairo_t* cr) {
         skin::RoundedRect(cr, 0, 0, 328, 32, 4);
         skin::SetColour(cr, skin::kGroundDeep);
         cairo_fill(cr);
         skin::OutlineRounded(cr, 0, 0, 328, 32, 4, Rgb{0x33437F});
       }},
      {"INSTALL_ARROWDOWN", 64, 16, [](cairo_t* cr) { Chevrons(cr, true); }},
      {"INSTALL_ARROWUP", 64, 16, [](cairo_t* cr) { Chevrons(cr, false); }},
      {"PROGRESS", 256, 8,
       [](cairo_t* cr) {
         // A horizontal gradient over the full bar, then a faint white highlight on its top row.
         cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 256, 0);
         cairo_pattern_add_color_stop_rgb(g, 0, 0x3D / 255.0, 0x7B / 255.0, 0xFF / 255.0);
         cairo_pattern_add_color_stop_rgb(g, 1, 0x35 / 255.0, 0xC8 / 255.0, 0xF0 / 255.0);
         cairo_rectangle(cr, 0, 0, 256, 8);
         cairo_set_source(cr, g);
         cairo_fill(cr);
         cairo_pattern_destroy(g);
         skin::SetColour(cr, Rgb{0xFFFFFF, 0.18});
         cairo_rectangle(cr, 0, 0, 256, 1);
         cairo_fill(cr);
       }},
      {"DOWNLOADPOINT", 16, 16,
       [](cairo_t* cr) {
         // A cyan glow filling the 16 x 16 image, with a solid white core of radius 3.
         SoftCircle(cr, 8, 8, 8, Rgb{0x35C8F0, 0.6});
         skin::SetColour(cr, skin::kWhite);
         cairo_arc(cr, 8, 8, 3, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      {"LIGHTPOINT", 24, 8,
       [](cairo_t* cr) {
         // The radius of 12 spans the 24-pixel width, but the 8-pixel height cuts the glow to its
         // middle rows.
         SoftCircle(cr, 12, 4, 12, Rgb{0xFFFFFF, 0.7});
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is needed; otherwise usage goes to stderr and the
  // status is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  int failures = 0;
  // Each image gets its own canvas, freed at the end of the iteration; a failed write is counted
  // and the loop goes on.
  for (const Image& image : Images()) {
    Canvas canvas(image.width, image.height);
    image.draw(canvas.cr());
    if (!canvas.Save(argv[1], image.name)) {
      std::fprintf(stderr, "cannot write %s/%s.png\n", argv[1], image.name);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
