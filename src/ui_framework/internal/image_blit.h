// The image copies of the drawing resource: a scaled alpha-blend of part of a bitmap, the
// colour-keyed copy in which magenta (0x00FF00FF) stays transparent, and tiling.
#ifndef UI_FRAMEWORK_INTERNAL_IMAGE_BLIT_H_
#define UI_FRAMEWORK_INTERNAL_IMAGE_BLIT_H_

#include <cairo.h>

#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/ui_types.h"

namespace ui_internal {

// Lays `src` of the bitmap over `dst`, scaled, with its per-pixel alpha times alpha / 255.
// Samples never reach outside `src`, so a nine-grid piece does not pick up its neighbours.
void BlendPart(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& src, const UiRect& dst, int alpha);

// Copies `src` scaled into `dst` opaquely, leaving the pixels whose colour is magenta untouched.
void KeyedCopy(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& src, const UiRect& dst);

// Fills `dst` with the bitmap repeated, anchored at dst's top-left corner.
void Tile(cairo_t* cr, const CGdiBitmap& bitmap, const UiRect& dst);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_IMAGE_BLIT_H_
