/*
 * Lays out wide text with Pango and either paints it into a box or measures it. PaintText turns
 * the format bits and engine into wrap, ellipsis, alignment and single-paragraph settings. It then
 * reads the layout's logical extents to place the text in whole pixels and draws it clipped to the
 * box in the style colour. MeasureTextWidth and MeasureWrappedHeight build the same kind of layout
 * with no cairo target and return its pixel size.
 */
#include "ui_framework/internal/text_painter.h"

#include <pango/pangocairo.h>

#include "ui_framework/internal/font_map.h"
#include "ui_framework/internal/utf8.h"

namespace ui_internal {

void PaintText(cairo_t* cr, const std::wstring& text, const UiRect& box, const TextStyle& style) {
  // Empty text, a null context or a null font draws nothing.
  if (text.empty() || !cr || !style.font) {
    return;
  }
  const unsigned f = style.format;
  const bool native = style.engine == TextEngine::kNative;
  const bool single_line = (f & kDtSingleLine) != 0;
  // For example, a format with neither word-break nor single-line wraps under the plus engine but
  // keeps one line per paragraph under the native engine.
  const bool wrap = native ? ((f & kDtWordBreak) != 0 && !single_line) : !single_line;
  const bool ellipsis = (f & kDtEndEllipsis) != 0;

  PangoLayout* layout = CreateLayout(cr);
  pango_layout_set_font_description(layout, style.font);
  const std::string utf8 = WideToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (style.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  if (native && single_line) {
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }

  PangoAlignment align = PANGO_ALIGN_LEFT;
  if (f & kDtCenter) {
    align = PANGO_ALIGN_CENTER;
  } else if (f & kDtRight) {
    align = PANGO_ALIGN_RIGHT;
  }
  pango_layout_set_alignment(layout, align);

  const int box_w = box.width() > 0 ? box.width() : 0;
  const int box_h = box.height() > 0 ? box.height() : 0;
  bool width_set = false;
  if (wrap) {
    // Pango widths are in units of PANGO_SCALE per pixel; a negative box width was already raised
    // to 0 above.
    pango_layout_set_width(layout, box_w * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    width_set = true;
    if (ellipsis) {
      // A positive height makes Pango drop the lines that do not fit and end the last one that
      // fits with the ellipsis.
      pango_layout_set_height(layout, box_h * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
  } else if (ellipsis) {
    pango_layout_set_width(layout, box_w * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    width_set = true;
  }

  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);

  // Whole pixels, as the native text placement computes them.
  int x = box.left;
  if (!width_set) {
    // Without a layout width Pango aligns the lines to the widest one only; place that block.
    if (align == PANGO_ALIGN_CENTER) {
      // For example, a box 100 wide with text 40 wide, centred, gives x = left + 30; text wider
      // than the box gets a negative offset.
      x += (box_w - logical.width) / 2;
    } else if (align == PANGO_ALIGN_RIGHT) {
      x += box_w - logical.width;
    }
  }
  int y = box.top;
  const bool vertical_applies = native ? single_line : true;
  if (vertical_applies && (f & kDtVCenter)) {
    // Integer division truncates toward zero; text taller than the box starts above box.top and
    // the clip below trims both edges.
    y += (box_h - logical.height) / 2;
  } else if (native && single_line && (f & kDtBottom)) {
    y += box_h - logical.height;
  }

  cairo_save(cr);
  // The clip confines overflowing lines, and text shifted by a negative offset, to the box.
  cairo_rectangle(cr, box.left, box.top, box_w, box_h);
  cairo_clip(cr);
  // The straight ARGB word is split into four 0..1 channels; cairo takes a non-premultiplied
  // colour here.
  cairo_set_source_rgba(cr, ((style.argb >> 16) & 0xFF) / 255.0, ((style.argb >> 8) & 0xFF) / 255.0,
                        (style.argb & 0xFF) / 255.0, ((style.argb >> 24) & 0xFF) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

int MeasureTextWidth(const std::wstring& text, const PangoFontDescription* font) {
  if (text.empty() || !font) {
    return 0;
  }
  PangoLayout* layout = CreateLayout(nullptr);
  pango_layout_set_font_description(layout, font);
  // Single-paragraph mode keeps the whole text on one line, line breaks included, so the result is
  // its full width.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string utf8 = WideToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

int MeasureWrappedHeight(const std::wstring& text, const PangoFontDescription* font, int width) {
  // A width of zero or less gives no wrap column, so 0 is returned.
  if (text.empty() || !font || width <= 0) {
    return 0;
  }
  // The same wrapping as PaintText gives a text that is not single-line.
  PangoLayout* layout = CreateLayout(nullptr);
  pango_layout_set_font_description(layout, font);
  const std::string utf8 = WideToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.height;
}

}  // namespace ui_internal
