// CLayoutWindowAttributes: what a window reads from the root element of its layout after the
// common attributes (sizes, caption height, frame images and their corners, centring, topmost,
// rounded corners). The skinned window base and the offscreen renderings use it.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_LAYOUT_WINDOW_ATTRIBUTES_H_
#define UI_FRAMEWORK_LAYOUT_WINDOW_ATTRIBUTES_H_

#include <cairo.h>

#include <cstdint>
#include <string>

#include "ui_framework/ui_types.h"

class CGdiBitmap;
class TiXmlElement;

enum class LayoutWindowKind { kMainWindow, kPopupWindow };

class CLayoutWindowAttributes {
 public:
  static constexpr std::uint32_t kTopmostExStyle = 0x00000008;

  // Reads the window attributes of `root`; the main window reads "topmost", a pop-up
  // "roundcorner". `style_ex` is the value the common reader found; "topmost" adds its bit.
  void Read(const TiXmlElement* root, LayoutWindowKind kind, std::uint32_t style_ex);

  // Draws "frame" as a nine-grid over the client rectangle with "frameCorner", then "frameBack"
  // into "frameBackPos" with "frameBackCorner".
  void DrawBackground(cairo_t* dc, int client_width, int client_height) const;

  int min_width = 0;
  int min_height = 0;
  int title_height = 0;
  std::wstring icon;
  const CGdiBitmap* frame = nullptr;
  UiRect frame_corner{};
  const CGdiBitmap* frame_back = nullptr;
  UiRect frame_back_corner{};
  UiRect frame_back_pos{};
  bool center = false;
  bool topmost = false;
  std::uint32_t style_ex = 0;
  const CGdiBitmap* resize = nullptr;
  const CGdiBitmap* title_image = nullptr;
  const CGdiBitmap* logo = nullptr;
  bool round_corner = false;
};

#endif  // UI_FRAMEWORK_LAYOUT_WINDOW_ATTRIBUTES_H_
