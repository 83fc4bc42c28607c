/*
 * Builds one process-wide Pango font map and hands out layouts made on it. Its fontconfig
 * configuration carries aliases for the Windows face names the skin uses. FontMap creates the map
 * on first call and keeps it for the rest of the process. CreateLayout gives each caller a fresh
 * context with grey anti-aliasing on that map. ResolvedFamily and MissingGlyphCount lay out sample
 * text on such a layout to report the chosen face and the characters that had no glyph.
 */
#include "ui_framework/internal/font_map.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace ui_internal {
namespace {

// "accept" places the installed faces after the requested one, so a machine that has the real
// face still uses it.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Tahoma</family>
    <accept><family>DejaVu Sans</family><family>Noto Sans</family><family>Noto Sans CJK SC</family></accept>
  </alias>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <accept><family>Noto Sans CJK SC</family><family>Source Han Sans SC</family><family>DejaVu Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>微软雅黑</family>
    <accept><family>Noto Sans CJK SC</family><family>Source Han Sans SC</family><family>DejaVu Sans</family></accept>
  </alias>
</fontconfig>
)";

PangoFontMap* FontMap() {
  // The lambda runs once, on the first call; every later call returns the same map, which is never
  // released.
  static PangoFontMap* map = [] {
    PangoFontMap* created = pango_cairo_font_map_new();
    // The aliases can only be installed on a fontconfig-backed map; any other backend keeps the
    // map as created, without them.
    if (PANGO_IS_FC_FONT_MAP(created)) {
      FcConfig* config = FcInitLoadConfigAndFonts();
      if (config) {
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(created), config);
        FcConfigDestroy(config);  // the font map holds its own reference
      }
    }
    // At 96 dots per inch a point size maps to pixels as on a standard Windows display: a 9-point
    // font is 9 * 96 / 72 = 12 pixels.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(created), 96.0);
    return created;
  }();
  return map;
}

}  // namespace

PangoLayout* CreateLayout(cairo_t* cr) {
  PangoContext* context = pango_font_map_create_context(FontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey anti-aliasing with full hinting is the closest match of grid-fitted text on an ARGB
  // surface; sub-pixel colour fringes would show on the layered window's transparent edges.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // With a target, the context follows the cairo context's transformation and surface options;
  // measuring callers pass null and keep the defaults set above.
  if (cr) {
    pango_cairo_update_context(cr, context);
  }
  PangoLayout* layout = pango_layout_new(context);
  // The layout holds its own reference to the context, so dropping this one keeps the context
  // alive until the layout is freed.
  g_object_unref(context);
  return layout;
}

std::string ResolvedFamily(const PangoFontDescription* description, const std::string& sample_utf8) {
  PangoLayout* layout = CreateLayout(nullptr);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, sample_utf8.c_str(), -1);
  std::string family;
  // Only the first run of the first line is examined, so for mixed-script samples the face of the
  // leading run is reported. An empty sample yields no run and an empty name.
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line && line->runs) {
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
    if (const char* name = pango_font_description_get_family(used)) {
      family = name;
    }
    pango_font_description_free(used);
  }
  g_object_unref(layout);
  return family;
}

int MissingGlyphCount(const PangoFontDescription* description, const std::string& sample_utf8) {
  PangoLayout* layout = CreateLayout(nullptr);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, sample_utf8.c_str(), -1);
  const int missing = pango_layout_get_unknown_glyphs_count(layout);
  g_object_unref(layout);
  return missing;
}

}  // namespace ui_internal
