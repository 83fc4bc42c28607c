// Shared pieces of the UI framework tests: a headless window layer on a private machine root, a
// host window that records the messages its controls send and post, offscreen surfaces, and the
// offscreen rendering of a whole layout.
#ifndef TESTS_UI_FRAMEWORK_UI_TEST_SUPPORT_H_
#define TESTS_UI_FRAMEWORK_UI_TEST_SUPPORT_H_

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window_types.h"
#include "ui_framework/element_list.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/layout_window_attributes.h"

namespace ui_test {

// One message as the host window saw it. For UM_TOOLTIP the tip text is copied while the call lasts.
struct Seen {
  platform::UINT msg;
  platform::WPARAM wparam;
  platform::LPARAM lparam;
  std::wstring text;
  bool sent;  // true: arrived through SendMessage (during the control's call), false: posted
};

// A hidden top-level window that records the framework's private messages (0x1400 to 0x14FF,
// 0x5400, 12000 and up to 12100). Sent ones are recorded at once; posted ones when Drain() reads the
// thread's queue.
class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  platform::HWND hwnd() const { return hwnd_; }
  // Reads every posted message waiting for this thread and dispatches it.
  void Drain();
  const std::vector<Seen>& seen() const { return seen_; }
  void Clear() { seen_.clear(); }
  // Puts a marker into the record (msg 0), so that control callbacks and messages share one order.
  void Mark(const std::wstring& what) { seen_.push_back(Seen{0, 0, 0, what, true}); }
  // Only the messages of this number, in order.
  std::vector<Seen> Only(platform::UINT msg) const;

 private:
  static platform::LRESULT Proc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
  platform::HWND hwnd_ = nullptr;
  std::vector<Seen> seen_;
  bool in_drain_ = false;
};

// An ARGB surface with a Cairo context, cleared to transparent.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  cairo_t* cr() const { return cr_; }
  // 0xAARRGGBB, premultiplied, as Cairo stores it.
  std::uint32_t Pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  bool SavePng(const std::string& path) const;
  // Pixels in the rectangle that differ from `background`.
  int CountDiffering(int left, int top, int right, int bottom, std::uint32_t background) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A window layout built offscreen the way a window builds it: the root read by the common reader
// and the window reader, the controls made by the window's factory.
class RenderedLayout {
 public:
  enum class Kind { kMain, kPopup };
  RenderedLayout(const std::wstring& resource, Kind kind, platform::HWND owner = nullptr);
  bool ok() const { return ok_; }
  CElementList& controls() { return controls_; }
  CBaseElementCtl* Find(const std::wstring& id) { return controls_.FindControl(id); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Paints the frame, the banner (main window) or the caption logo (pop-up) and every control.
  void Paint(Canvas& canvas);

 private:
  Kind kind_;
  CLayoutDocument document_;
  CLayoutWindowAttributes attributes_;
  CElementList controls_;
  int width_ = 0;
  int height_ = 0;
  bool ok_ = false;
};

// <build>/artifacts/ui_framework (created), where renderings are kept.
std::string ArtifactDir();

}  // namespace ui_test

#endif  // TESTS_UI_FRAMEWORK_UI_TEST_SUPPORT_H_
