/*
 * Read copies each root attribute through the CWindowCtlStyle readers. It reads "topmost" only for
 * the main window and "roundcorner" only for a pop-up, so the other kind keeps those members
 * unchanged. DrawBackground then paints the frame from the images and corner rectangles that Read
 * stored.
 */
#include "ui_framework/layout_window_attributes.h"

#include "ui_framework/gdi_resource.h"
#include "ui_framework/window_ctl_style.h"

void CLayoutWindowAttributes::Read(const TiXmlElement* root,
                                   LayoutWindowKind kind,
                                   std::uint32_t style_ex_read) {
  using R = CWindowCtlStyle;
  min_width = R::ReadInt(root, "minWidth");
  min_height = R::ReadInt(root, "minHeight");
  title_height = R::ReadInt(root, "titleHeight");
  icon = R::ReadString(root, "icon");
  frame = R::ReadImage(root, "frame");
  frame_corner = R::ReadRect(root, "frameCorner");
  frame_back = R::ReadImage(root, "frameBack");
  frame_back_corner = R::ReadRect(root, "frameBackCorner");
  frame_back_pos = R::ReadRect(root, "frameBackPos");
  // Only the exact value 1 turns centring on. "topmost" and "roundcorner" instead accept any
  // nonzero value.
  center = R::ReadInt(root, "center") == 1;
  // The caller's value replaces style_ex before "topmost" adds its bit, so no bit survives from an
  // earlier Read.
  style_ex = style_ex_read;
  if (kind == LayoutWindowKind::kMainWindow) {
    topmost = R::ReadInt(root, "topmost") != 0;
    if (topmost) {
      style_ex |= kTopmostExStyle;
    }
  }
  resize = R::ReadImage(root, "resize");
  title_image = R::ReadImage(root, "title");
  logo = R::ReadImage(root, "logo");
  if (kind == LayoutWindowKind::kPopupWindow) {
    round_corner = R::ReadInt(root, "roundcorner") != 0;
  }
}

void CLayoutWindowAttributes::DrawBackground(cairo_t* dc, int client_width, int client_height) const {
  CGDIResource* gdi = GetGDIResource();
  if (frame) {
    gdi->DrawNineGrid(dc, frame, UiRect{0, 0, client_width, client_height},
                      UiRect{0, 0, frame->width(), frame->height()}, 255, frame_corner);
  }
  // "frameBack" is drawn after "frame", so it lies on top of it inside "frameBackPos".
  if (frame_back) {
    gdi->DrawNineGrid(dc, frame_back, frame_back_pos, UiRect{0, 0, frame_back->width(), frame_back->height()},
                      255, frame_back_corner);
  }
}
