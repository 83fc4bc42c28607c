// Window layouts through the control factory, as a window builds them: the root read by the common
// reader and the window reader, the controls made by the main window's and the pop-up's factories,
// laid out at a new size and drawn once offscreen.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "ui_framework/base_element_ctl.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/element_list.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/layout_window_attributes.h"

// fontconfig, Pango and GLib keep process-lifetime caches that they never free; the leak checker
// is about our own allocations.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\nleak:libpango\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgdk_pixbuf-2.0.so\nleak:libharfbuzz.so\n";
}

namespace {

// The drawing surface: a window's size is whatever its layout says, but drawing a control clips
// to the surface, so a fixed surface exercises the same drawing code.
constexpr int kCanvasWidth = 700;
constexpr int kCanvasHeight = 450;

void BuildAndDraw(const TiXmlElement* root, ControlContainer container, LayoutWindowKind kind, cairo_t* cr) {
  CBaseElementCtl window(nullptr, true);
  window.ParseCommon(root);
  CLayoutWindowAttributes attributes;
  attributes.Read(root, kind, window.style_ex());
  CElementList controls(nullptr);
  CControlFactory::CreateControls(root, container, nullptr, true, 0, 0, &controls);
  const int width = window.GetRect().width();
  const int height = window.GetRect().height();
  controls.DispatchRelayout(width, height, width + 37, height + 11);
  attributes.DrawBackground(cr, kCanvasWidth, kCanvasHeight);
  controls.DispatchDraw(cr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MachineRoot();
  setenv("CORVANE_UI", "headless", 1);
  // The fonts of a current English system, whatever the host's locale says.
  CGDIResource::SetSystemFactsSource([] { return CGDIResource::SystemFacts{12, 0x0409}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CLayoutDocument document;
  document.LoadFromText(fuzz::AsText(data, size));
  const TiXmlElement* root = document.WindowRoot();
  if (!root)
    return 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasWidth, kCanvasHeight);
  cairo_t* cr = cairo_create(surface);
  BuildAndDraw(root, ControlContainer::kMainWindow, LayoutWindowKind::kMainWindow, cr);
  BuildAndDraw(root, ControlContainer::kPopupWindow, LayoutWindowKind::kPopupWindow, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
