// Text layout and drawing for the drawing resource, with the Windows text-format bits mapped onto
// Pango. The two engines differ the way the native and the alpha-blending text operations differ:
//   native: wraps only with the word-break bit; vertical centre and bottom apply to single lines;
//           the single-line bit also joins the lines of a text with line breaks.
//   plus:   wraps unless the single-line (no-wrap) bit is set; vertical centre always applies; the
//           bottom bit has no effect.
// Both clip to the box and end an over-long line with "…" when the end-ellipsis bit is set.
#ifndef UI_FRAMEWORK_INTERNAL_TEXT_PAINTER_H_
#define UI_FRAMEWORK_INTERNAL_TEXT_PAINTER_H_

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <string>

#include "ui_framework/ui_types.h"

namespace ui_internal {

enum class TextEngine { kNative, kPlus };

struct TextStyle {
  const PangoFontDescription* font = nullptr;
  bool underline = false;
  std::uint32_t argb = 0xFF000000;  // straight (not premultiplied) colour
  unsigned format = 0;
  TextEngine engine = TextEngine::kPlus;
};

void PaintText(cairo_t* cr, const std::wstring& text, const UiRect& box, const TextStyle& style);

// Pixel width of one line of text in the font (a measuring layout, no drawing).
int MeasureTextWidth(const std::wstring& text, const PangoFontDescription* font);
// Pixel height of the text wrapped at `width` as the alpha-blended text wraps it.
int MeasureWrappedHeight(const std::wstring& text, const PangoFontDescription* font, int width);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_TEXT_PAINTER_H_
