// Conversion of a decoded gdk-pixbuf image (straight RGBA bytes) into a premultiplied ARGB32 Cairo
// surface, the one pixel format the drawing code paints from.
#ifndef UI_FRAMEWORK_INTERNAL_PIXBUF_SURFACE_H_
#define UI_FRAMEWORK_INTERNAL_PIXBUF_SURFACE_H_

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace ui_internal {

// A new surface (caller owns one reference), or null when the pixbuf's layout is not 8-bit RGB(A).
cairo_surface_t* SurfaceFromPixbuf(const GdkPixbuf* pixbuf);

}  // namespace ui_internal

#endif  // UI_FRAMEWORK_INTERNAL_PIXBUF_SURFACE_H_
