/*
 * Implements the painting helpers: colours are split from 0xRRGGBB into Cairo's 0-to-1 channels,
 * rounded rectangles are added as paths for callers to fill or stroke, and text is laid out with
 * Pango. Canvas owns an ARGB32 surface and its context; callers draw through cr() and then call
 * Save.
 */
#include "skin_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace skin {

void SetColour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgba(cr, ((c.hex >> 16) & 0xFF) / 255.0, ((c.hex >> 8) & 0xFF) / 255.0,
                        (c.hex & 0xFF) / 255.0, c.alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is clamped to half the shorter side: a 96 x 32 rectangle with radius 20 gets 16,
  // making its ends half-circles.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // A zero radius, as OutlineRounded can pass, gives a plain rectangle.
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillRoundedGradient(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top, Rgb bottom) {
  // The gradient runs from y to y + h, so it spans this rectangle wherever it is on the canvas.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  auto stop = [&](double at, Rgb c) {
    cairo_pattern_add_color_stop_rgba(g, at, ((c.hex >> 16) & 0xFF) / 255.0, ((c.hex >> 8) & 0xFF) / 255.0,
                                      (c.hex & 0xFF) / 255.0, c.alpha);
  };
  stop(0, top);
  stop(1, bottom);
  RoundedRect(cr, x, y, w, h, r);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void OutlineRounded(cairo_t* cr, double x, double y, double w, double h, double r, Rgb colour) {
  // Moving in half a pixel centres the 1-pixel stroke on the outer pixels: for x 0 and w 100 it
  // runs at 0.5 and 99.5, covering columns 0 and 99 exactly.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, std::max(0.0, r - 0.5));
  SetColour(cr, colour);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

namespace {

PangoLayout* MakeLayout(cairo_t* cr, const std::string& utf8, double px, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // The size is absolute, in device pixels, scaled by PANGO_SCALE.
  pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  return layout;
}

}  // namespace

void CentredText(cairo_t* cr,
                 const std::string& utf8,
                 double cx,
                 double cy,
                 double px,
                 bool bold,
                 Rgb colour) {
  PangoLayout* layout = MakeLayout(cr, utf8, px, bold);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  SetColour(cr, colour);
  // Centring uses the logical box, not the ink box, and rounds to whole pixels so glyphs are not
  // smeared across two.
  cairo_move_to(cr, std::round(cx - logical.width / 2.0), std::round(cy - logical.height / 2.0));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void LeftText(cairo_t* cr, const std::string& utf8, double x, double y, double px, bool bold, Rgb colour) {
  PangoLayout* layout = MakeLayout(cr, utf8, px, bold);
  SetColour(cr, colour);
  // The point given is the layout's top left, not its baseline.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// The new surface starts transparent, so anything left undrawn stays clear in the PNG.
Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Canvas::Save(const std::string& dir, const std::string& name) const {
  // Flushing first makes sure all drawing has reached the surface before the PNG is written.
  cairo_surface_flush(surface_);
  const std::string path = dir + "/" + name + ".png";
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace skin
