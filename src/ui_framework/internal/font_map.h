// The framework's own Pango font map, on a fontconfig configuration that knows the Windows faces
// the skin names ("Tahoma", "Microsoft YaHei", "微软雅黑") and accepts installed faces for them.
// fontconfig then picks, per script, an installed face for Chinese, Japanese, Korean, Thai and
// Vietnamese text. Keeping the map private means nothing else in the process (GTK) can change it.
//
// Thread: user-interface thread (created on first use, lives until the process ends).
#ifndef UI_FRAMEWORK_INTERNAL_FONT_MAP_H_
#define UI_FRAMEWORK_INTERNAL_FONT_MAP_H_

#include <cairo.h>
#include <pango/pango.h>

#include <string>

namespace ui_internal {

// A new layout for drawing on `cr` with the framework's font map; the caller unrefs it.
PangoLayout* CreateLayout(cairo_t* cr);

// The family name of the face fontconfig chose for `description` and the given sample text.
std::string ResolvedFamily(const PangoFontDescription* description, const std::string& sample_utf8);

// How many characters of the sample no installed face could draw (they would show as boxes).
int MissingGlyphCount(const PangoFontDescription* description, const std::string& sample_utf8);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_FONT_MAP_H_
